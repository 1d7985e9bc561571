// The vehicles of the default data drawn through the game's scene at 240 x 320,
// for a person to look at.
#include <gtest/gtest.h>

#include <memory>

#include "core/DataFiles.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tests/tools/VehicleViewer.h"
#include "tools/BarWriter.h"
#include "tools/gen/CarCatalogue.h"
#include "tools/gen/CarDescriptions.h"
#include "tools/gen/WheelArt.h"
#include "world/WorldObject.h"

namespace {

class VehicleGallery : public ArchiveTestFolder {};

}  // namespace

TEST_F(VehicleGallery, CataloguePreview) {
    const auto& looks = defaultCarLooks();
    for (int model = 0; model < vehicle::kCatalogueCars; ++model) {
        const vehicle::CarDesign d = vehicle::catalogueCar(model);
        std::vector<BarInput> in;
        for (auto& f : vehicle::carFiles(d, looks[model].paints))
            in.push_back({f.path, f.bytes, BarStorage::Stored});
        for (int fr = 0; fr < 3; ++fr)
            in.push_back({"Cars\\w_" + looks[model].wheels[0] + std::to_string(fr) + ".rle",
                          vehicle::wheelFile(looks[model].wheels[0], fr), BarStorage::Stored});
        put("main.bar", writeBar(in));
        viewer::Sheet sheet(4, 2);
        auto sky = viewer::skyTexture();
        Scene scene;
        for (int body = -1; body <= 1; ++body) {
            const std::string name = body < 0 ? d.model : d.model.substr(0, 3) + "_t" + std::to_string(body);
            const std::string t0 = body < 0 ? "Cars\\" + d.model + ".rle" : "Cars\\" + name + "1.rle";
            const std::string t1 = body < 0 ? "Cars\\" + d.model + "2.rle" : "Cars\\" + name + "2.rle";
            const std::string pal = "Cars\\" + d.model + ".01.p";
            Texture body0(t0.c_str(), true, pal.c_str(), true), body1(t1.c_str(), true, nullptr, true);
            const std::string w = "Cars\\w_" + looks[model].wheels[0];
            Texture w0((w + "0.rle").c_str(), true), w1((w + "1.rle").c_str(), true);
            Texture* list[4] = {&body0, &w0, &body1, &w1};
            WorldObject car;
            car.loadModel(("cars\\" + name + ".obj").c_str(), list, 4, true);
            ASSERT_GT(car.model->faceCount, 0);
            std::vector<uint8_t> envBytes;
            ASSERT_TRUE(readDataFile(("Cars\\" + d.model + "_env.tab").c_str(), kOpenDataFile, envBytes));
            std::vector<uint16_t> env(256 * 256, 0);
            for (int i = 0; i < 128; ++i)
                for (int j = 0; j < 256; ++j) {
                    const uint16_t a = uint16_t(envBytes[2 * (i * 256 + j)] | envBytes[2 * (i * 256 + j) + 1] << 8);
                    env[i * 256 + j] = a;
                    env[(255 - i) * 256 + j] = a == 0 ? 0 : uint16_t(a - 2 * (a % 240) + 239);
                }
            const viewer::Shot shots[] = {viewer::orbit(35, 12, 240, 20), viewer::orbit(150, 18, 240, 20)};
            for (int s = 0; s < 2; ++s) {
                viewer::render(scene, sky.get(), shots[s], {{car.model.get(), 2, Vec3(), 0}}, env.data());
                sheet.put((body + 1) * 2 + s, scene.rasterizer->colourBuffer);
            }
            if (body == -1) {
                Texture low(("Cars\\" + d.model.substr(0, 3) + "_l.rle").c_str(), true, pal.c_str(), false);
                Texture* ll[1] = {&low};
                WorldObject lowCar;
                lowCar.loadModel(("cars\\" + d.model + "_l.obj").c_str(), ll, 1, true);
                viewer::render(scene, sky.get(), viewer::orbit(35, 14, 330), {{lowCar.model.get(), 1, Vec3(), 0}}, nullptr);
                sheet.put(6, scene.rasterizer->colourBuffer);
                viewer::render(scene, sky.get(), viewer::orbit(180, 30, 280), {{car.model.get(), 2, Vec3(), 0}}, env.data());
                sheet.put(7, scene.rasterizer->colourBuffer);
            }
        }
        const std::string base = std::string(KORVANE_BINARY_DIR) + "/preview_" + d.model;
        sheet.write(base + ".png");
        for (int p = 0; p < 4; ++p) sheet.writePart(base + "_" + std::to_string(p) + ".png", 2 * p, 2, 2);
    }
}
