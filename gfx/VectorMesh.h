#pragma once
// The two mesh kinds read from ".vobj" files: TexturedMesh owns its texture (the
// police siren, the city-select track line, the garage's engine parts), MeshPart
// borrows one and draws itself (the parts of the police helicopter).
#include <cstdint>
#include <memory>

#include "gfx/Mesh.h"
#include "gfx/VobjFormat.h"

class Scene;
class Texture;

// Fills mesh from the ".vobj" at path (read whole), coordinates shifted right by
// shift, every face on texture, u and v rescaled from 256 texels to its width. The
// mesh stays empty when the file cannot be read, or the texture is missing or wider
// than 256 texels; faces naming a vertex the file lacks are dropped.
bool loadVectorMesh(Mesh& mesh, const char* path, Texture* texture, int shift);
// The same from a parsed file.
bool buildVectorMesh(Mesh& mesh, const vobj::File& f, Texture* texture, int shift);

class TexturedMesh : public Mesh {
  public:
    // Loads the texture (mirror option), then the mesh shifted by shift.
    TexturedMesh(const char* vobjPath, const char* texturePath, int shift);
    ~TexturedMesh() override;

    std::unique_ptr<Texture> texture;
};

class MeshPart : public Mesh {
  public:
    // Loads the mesh with coordinates halved on a texture owned elsewhere.
    MeshPart(const char* vobjPath, Texture* sharedTexture);
    // Null when the shared texture is missing.
    static std::unique_ptr<MeshPart> create(const char* vobjPath, Texture* sharedTexture);

    // Files the faces that may be seen (style 0).
    virtual void draw(Scene& scene);

    Texture* texture = nullptr;  // not owned
};
