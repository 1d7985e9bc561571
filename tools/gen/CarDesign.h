#pragma once
// One catalogue car of the vehicle generator: its stock body and two body kits,
// the parts bolted to each, the paint features and the vinyls, and the files
// all that becomes (meshes, textures, paints, reflection table, vinyl masks).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/gen/CarBody.h"
#include "tools/gen/CarPaint.h"

namespace vehicle {

struct CarDesign {
    std::string model;     // catalogue name; its first three letters name the kits
    std::string meshBase;  // names of the model files when not the model's (see meshName)
    // Body -1 (stock), 0 and 1 (kits; kit 1 the best).
    std::function<BodyShape(int body)> shape;
    std::function<CarArt(int body, const BodyShape&)> art;
    // Parts of a body: mirrors, wings, splitters, exhausts, scoops.
    std::function<void(HalfMesh&, int body, const BodyShape&, bool low)> parts;
    std::vector<VinylArt> vinyls;  // sticker 1, 2, ...
    Rgb accent{0.7f, 0.7f, 0.72f};
    int kits = 2;  // body kits (motorbikes and pursuers have none)
    // Pursuers: only the low-detail model and texture, in their own livery (paint
    // basePaint, no paint files).
    bool lowOnly = false;
    std::string basePaint = "#888";
    // A model built by hand instead of the lofted body and its wheels (motorbikes);
    // lowWheelChart is the chart low detail paints its wheels through.
    std::function<void(HalfMesh&, int body, bool low, int lowWheelChart)> mesh;
};

// The model of one body with its extras (lights, roof, wheel contacts).
struct BuiltCar {
    HalfMesh high, low;
    Atlas highAtlas, lowAtlas;
    BodyShape shape;
};
BuiltCar buildCar(const CarDesign& d, int body);
// The chart layouts of a body's textures (high detail: texture 0 and the details
// texture; low detail: one texture).
void shapeAtlases(const BodyShape& s, Atlas& high, Atlas& low);

// The base of a design's model file names: its own, else the model name.
inline const std::string& meshName(const CarDesign& d) {
    return d.meshBase.empty() ? d.model : d.meshBase;
}

// A file of the data set.
struct NamedFile {
    std::string path;
    std::vector<uint8_t> bytes;
};
// Every file of the car but its car file and description: meshes, textures,
// paints and night paints, reflection table, vinyls.
std::vector<NamedFile> carFiles(const CarDesign& d, const std::vector<std::string>& paints);

// The texture-name and mesh lists of the car file of a catalogue car (kits meshes
// only when it has kits).
std::vector<std::string> carTextureNames(const std::string& model);
std::vector<std::string> carMeshNames(const std::string& model, int kits = 2);

// Model vertex extras: headlight and tail-light points (stored side) and the roof
// centre; the mirrored twins are set by the loader.
void setLightExtras(HalfMesh& m, V3 headlight, V3 taillight, V3 roof);

}  // namespace vehicle
