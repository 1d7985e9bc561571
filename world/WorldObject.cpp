#include "world/WorldObject.h"

WorldObject::~WorldObject() = default;

void WorldObject::loadModel(const char* path, Texture* const* list, int n, bool mirror) {
    model.reset(new Mesh);
    obj::File f;
    if (readObjFile(path, f, false)) buildModelMesh(*model, f, list, n, mirror);
}

void WorldObject::loadModelExtras(const char* path, bool mirror) {
    for (int32_t& e : modelExtras) e = 0;
    obj::File f;
    if (!readObjFile(path, f, true)) return;
    for (int i = 0; i < obj::kExtraACount; ++i) modelExtras[i] = f.extraA[i];
    for (int i = 0; i < obj::kExtraBCount; ++i) modelExtras[obj::kExtraACount + i] = f.extraB[i];
    const int32_t v = static_cast<int32_t>(f.vertexCount());
    for (int i = 0; i < kModelExtraCount; ++i) {
        if (modelExtras[i] >= v) modelExtras[i] = 0;
    }
    if (mirror) {
        for (int i = 1; i < kModelExtraCount; i += 2)
            modelExtras[i] = mirrorTwin(f, modelExtras[i - 1]) & 0xffff;
    }
}
