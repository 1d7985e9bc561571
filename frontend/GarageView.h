#pragma once
// The 3D garage behind the front-end screens: the room and the current car (or,
// in the tuning shop, a part inside it) in two passes of the rasteriser, the room
// copied into a band of the surface and the car blended over it, then the
// screens' controller on top.
#include <cstdint>
#include <memory>

#include "frontend/GarageCamera.h"
#include "frontend/PaintFade.h"
#include "frontend/Widget.h"

class Car;
class FrontEndMenu;
class FrontEndScreen;
class Game;
class TexturedMesh;
class Texture;
struct CarSetup;

constexpr int kGarageMeshCount = 23;
constexpr int kGarageRoomMesh = 19, kGarageTvMesh = 20, kGarageDoorMesh = 21,
              kGaragePosterMesh = 22;
constexpr int kTuningCategoryCount = 16;
constexpr uint16_t kGarageKeyColour = 0xF81F;
constexpr uint16_t kGarageClearColour = 0xC618;

// The part mesh of a tuning category by column, -1 = none.
extern const int8_t partMeshTable[kTuningCategoryCount][9];
// The column of a car model 0..8 in partMeshTable; -1 for any other model.
int tuningColumn(int model);
// The part mesh of a category for a model, -1 = none.
int partMeshFor(int category, int model);

// The blend weight (sixteenths of the garage) of a car fade 0..15.
inline int garageBlendWeight(int fade) {
    return fade > 8 ? fade + 1 : fade;
}

class GarageView : public Widget {
  public:
    explicit GarageView(FrontEndScreen* screen);
    ~GarageView() override;

    void draw(Surface* surface) override;

    // Shows car (taken; may be null) as the given model; locked shows it grey
    // unless the game's unlock-all switch is set.
    void setCar(std::unique_ptr<Car> car, int model, bool locked);
    void selectPartMesh(int category);
    // The whole screen: offset 0, the screen's height.
    void fillScreen();

    // The size a car is shown at (1/256 units): 40000 / its box diagonal.
    static int32_t scaleFor(const Car& car);

    std::unique_ptr<Car> car;
    std::unique_ptr<Texture> envSky;
    std::unique_ptr<Texture> envSkyNone;
    PaintFade paintFades[7];
    uint8_t greyed = 0;
    CarSetup* pendingSetup = nullptr;
    int32_t scale = 200, targetScale = 200;
    std::unique_ptr<TexturedMesh> meshes[kGarageMeshCount];
    int32_t partMesh = -1;
    int32_t carModel = -1;
    FrontEndMenu* menu = nullptr;
    GarageCamera camera;
    FrontEndScreen* screen = nullptr;
    Game* game = nullptr;

    // The frame's parts (the benchmark measures each): the room into the colour
    // buffer, the room's rows copied into the band, the car over the key colour,
    // the car blended into the band with weight (sixteenths of the room).
    void renderRoomPass(const CameraPose& pose);
    void copyRoomBand(Surface& surface, int32_t top, int32_t rows, int32_t sourceRow);
    void renderCarPass(const CameraPose& pose);
    void blendCarBand(Surface& surface, int32_t top, int32_t rows, int32_t sourceRow, int weight);

  private:
    void renderPass(bool carPass, const CameraPose& pose);
    template <typename Each>
    void forBandRows(Surface& surface, int32_t top, int32_t rows, int32_t sourceRow, Each&& each);
};
