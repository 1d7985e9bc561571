/*
 * Produces the vehicle files of the data set and lists those that must be present. Designs supply
 * shapes and names, the handling table supplies driving values, and the car file functions join
 * the two, so that a configuration names the same meshes and textures its design is built from.
 * Vehicles are addressed by position throughout: catalogue cars, then bikes, then pursuers, and
 * the looks, handling and design tables must keep that order. The generator at the end and
 * vehicleRequiredFiles build their paths separately, so a change of naming has to be made in both.
 */
#include "tools/gen/Vehicles.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/DataFiles.h"
#include "tools/CarFileWriter.h"
#include "tools/DataRegistry.h"
#include "tools/ObjWriter.h"
#include "tools/TextureWriter.h"
#include "tools/VobjWriter.h"
#include "tools/gen/BikeDesigns.h"
#include "tools/gen/CarCatalogue.h"
#include "tools/gen/CarDescriptions.h"
#include "tools/gen/PursuerDesigns.h"
#include "tools/gen/TrafficDesigns.h"
#include "tools/gen/VehicleHandling.h"
#include "tools/gen/WheelArt.h"

namespace vehicle {

namespace {

constexpr int kPursuerDesign[4] = {0, 3, 1, 2};  // police, Pomoto (bike 3), cop, helicopter

// Position 1 is a catalogue bike, changed in a local copy so that the version sold in the
// catalogue keeps its own paint and detail. The other positions go through the table to
// pursuerDesign.
CarDesign pursuerOf(int i) {
    if (i == 1) {
        CarDesign d = bikeDesign(3);
        d.lowOnly = true;
        d.basePaint = "#eef";
        return d;
    }
    return pursuerDesign(kPursuerDesign[i]);
}

// Replaces both lists instead of adding to them, so whatever names the handling entry carried do
// not survive.
void fillNames(CarFile& f, const std::vector<std::string>& textures,
               const std::vector<std::string>& meshes) {
    f.textureNames = textures;
    f.meshes.clear();
    for (const std::string& m : meshes) f.meshes.push_back({m, 1});
}

// Pads with a zero below ten: 3 becomes "03" and 12 stays "12".
std::string twoDigits(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// The set removes codes shared by several looks and sorts the rest, so each wheel is written once
// and in an order that does not depend on the looks.
std::vector<std::string> wheelCodes() {
    std::set<std::string> codes;
    for (const CarLook& look : defaultCarLooks())
        for (const std::string& w : look.wheels) codes.insert(w);
    return {codes.begin(), codes.end()};
}

}  // namespace

// Bikes follow the cars in one numbering, so the first bike is kCatalogueCars and becomes bike 0
// of its own table.
CarDesign catalogueDesign(int m) {
    return m < kCatalogueCars ? catalogueCar(m) : bikeDesign(m - kCatalogueCars);
}

CarFile catalogueCarFile(int m) {
    const CarDesign d = catalogueDesign(m);
    // A copy, since the handling table is shared and constant; the names are filled into the copy.
    CarFile f = handlingTable()[m].car;
    fillNames(f, carTextureNames(d.model), carMeshNames(d.model, d.kits));
    return f;
}

// The order is shared with pursuerOf and with the handling entries that follow the catalogue, so a
// new pursuer needs its place in all three. The list is built on the first call and the reference
// stays valid.
const std::vector<Pursuer>& pursuers() {
    static const std::vector<Pursuer> list = {{"police", "popo", 1},
                                              {"Pomoto", "Pomoto", 2},
                                              {"cop", "cop", 3},
                                              {"helicopter", "helicopter", 4}};
    return list;
}

CarFile pursuerCarFile(int i) {
    const CarDesign d = pursuerOf(i);
    CarFile f = handlingTable()[kCatalogueVehicles + i].car;
    fillNames(f, {meshName(d) + "_x", meshName(d)}, pursuerMeshNames(meshName(d)));
    return f;
}

// Paths are spelled as the generator writes them, including the capital in the folder name. The
// counts come from the same designs and looks, so a model with another kit or paint lengthens the
// list by itself.
std::vector<VehicleName> vehicleRequiredFiles() {
    std::vector<VehicleName> out;
    const auto& looks = defaultCarLooks();
    for (int m = 0; m < kCatalogueVehicles; ++m) {
        const CarDesign d = catalogueDesign(m);
        const std::string& model = d.model;
        out.push_back({"cars\\" + model + ".cfg", kOpenDataWhole});
        out.push_back({"Cars\\" + model + ".rc", kOpenDataFile});
        const std::vector<std::string> meshes = carMeshNames(model, d.kits);
        for (const std::string& mesh : meshes)
            out.push_back({"cars\\" + mesh + ".obj", kOpenDataFile});
        out.push_back({"Cars\\" + model + ".rle", kOpenDataFile});
        out.push_back({"Cars\\" + model + "2.rle", kOpenDataFile});
        // The low-detail texture is named by the first three letters alone, so two models that
        // begin alike would ask for the same file.
        out.push_back({"Cars\\" + model.substr(0, 3) + "_l.rle", kOpenDataFile});
        out.push_back({"Cars\\" + model + "_env.tab", kOpenDataFile});
        for (int k = 0; k < d.kits; ++k) {
            // The mesh list starts with two entries for the plain body and continues with a pair
            // for each kit: kit 0 uses entries 2 and 3, kit 1 entries 4 and 5.
            const std::string kit = meshes[2 + 2 * k];
            out.push_back({"Cars\\" + kit + "1.rle", kOpenDataFile});
            out.push_back({"Cars\\" + kit + "2.rle", kOpenDataFile});
            out.push_back({"Cars\\" + meshes[3 + 2 * k] + ".rle", kOpenDataFile});
        }
        // Paint files are numbered from 1, a day and a night form for each. Two paints give 01,
        // 01n, 02 and 02n.
        for (size_t i = 1; i <= looks[m].paints.size(); ++i) {
            out.push_back({"Cars\\" + model + "." + twoDigits(int(i)) + ".p", kOpenDataFile});
            out.push_back({"Cars\\" + model + "." + twoDigits(int(i)) + "n.p", kOpenDataFile});
        }
        for (const std::string& sticker : looks[m].stickers)
            out.push_back({"Cars\\" + sticker + ".rle", kOpenDataFile});
        if (m >= kCatalogueCars) {
            out.push_back({"Cars\\" + model + "_p.rle", kOpenDataFile});
            for (int p = 0; p < kRiderPoses; ++p)
                out.push_back({"cars\\" + model + "_p" + twoDigits(p) + ".obj", kOpenDataFile});
        }
    }
    for (const std::string& code : wheelCodes())
        for (int fr = 0; fr < 3; ++fr)
            out.push_back({"Cars\\w_" + code + std::to_string(fr) + ".rle", kOpenDataFile});
    for (int fr = 0; fr < 3; ++fr)
        out.push_back({"Cars\\W_bad" + std::to_string(fr) + ".rle", kOpenDataFile});
    for (size_t i = 0; i < pursuers().size(); ++i) {
        const CarDesign d = pursuerOf(static_cast<int>(i));
        out.push_back({std::string("cars\\") + pursuers()[i].file + ".cfg", kOpenDataWhole});
        out.push_back({"cars\\" + meshName(d) + "_l.obj", kOpenDataFile});
        out.push_back({"Cars\\" + meshName(d).substr(0, 3) + "_l.rle", kOpenDataFile});
    }
    out.push_back({"objects\\siren.vobj", kOpenDataFile});
    out.push_back({"objects\\siren.rle", kOpenDataFile});
    return out;
}

// Measures the body shape for parts that have to fit it. The argument must be a car, since bikes
// have no entry here.
CarDimensions carDimensions(int model) {
    const CarDesign d = catalogueCar(model);
    const BodyShape s = d.shape(-1);
    CarDimensions c{};
    c.frontAxleZ = s.front.z;
    c.rearAxleZ = s.rear.z;
    // Positive because the front lies toward negative z.
    c.wheelbase = s.rear.z - s.front.z;
    c.track = s.front.x;
    c.wheelRadius = s.front.radius;
    // Tied to catalogue positions, so reordering the cars means changing these numbers too.
    c.midEngine = model == 2 || model == 4 || model == 5 || model == 6;
    // The windscreen's foot and the roof's end: the first and last keys with a cabin.
    float cabinStart = s.keys.front().z, cabinEnd = s.keys.back().z;
    // Searches from the tail, so the first key found with a cabin is the last one of the roof. For
    // keys at -200, -120, -60, 80 and 190 with a cabin at -60 and 80, the roof ends at 80 and the
    // windscreen's foot is -120. A body without a cabin keeps its two ends.
    for (auto k = s.keys.rbegin(); k != s.keys.rend(); ++k)
        if (k->cabin > 0) {
            cabinEnd = k->z;
            break;
        }
    // The front key before the windscreen is its foot.
    for (size_t i = 1; i < s.keys.size(); ++i)
        if (s.keys[i].cabin > 0) {
            cabinStart = s.keys[i - 1].z;
            break;
        }
    // A mid engine sits between the cabin's end and the back edge of the rear wheel, a front
    // engine between the front edge of the front wheel and the windscreen's foot.
    if (c.midEngine) {
        c.bayZ0 = cabinEnd;
        c.bayZ1 = s.rear.z + s.rear.radius;
    } else {
        c.bayZ0 = s.front.z - s.front.radius;
        c.bayZ1 = cabinStart;
    }
    // Height and width are taken at the middle of the bay, so the bay is a plain box even where
    // the body tapers.
    const BodyKey mid = bodyAt(s, (c.bayZ0 + c.bayZ1) / 2);
    c.bayY0 = mid.bottom + 4;
    c.bayY1 = mid.top;
    // The narrower of the deck and the space beside the front wheel, less 1 for clearance: a deck
    // of 60 with the wheel at 70 and 14 wide gives 55.
    c.bayHalfWidth = std::min(mid.deckWidth, s.front.x - s.front.width) - 1;
    c.exhaustSpread = kExhaustLayout[model][0];
    c.exhaustY = 20 + kExhaustLayout[model][1];
    c.tailZ = s.keys.back().z;
    return c;
}

}  // namespace vehicle

// Writes in a fixed order: catalogue vehicles with their rider files, pursuers, wheels, siren,
// traffic. Nothing here depends on an earlier step's output, as each one asks the design functions
// again.
KORVANE_GENERATOR(vehicles) {
    using namespace vehicle;
    const auto& looks = defaultCarLooks();
    for (int m = 0; m < kCatalogueVehicles; ++m) {
        const CarDesign d = catalogueDesign(m);
        out.add("cars\\" + d.model + ".cfg", writeCarFile(catalogueCarFile(m)));
        for (NamedFile& f : carFiles(d, looks[m].paints)) out.add(f.path, std::move(f.bytes));
        if (m >= kCatalogueCars) {
            const int which = m - kCatalogueCars;
            out.add("Cars\\" + d.model + "_p.rle",
                    writeRleTexels(riderTexels(which), kRiderTextureSide, kRiderTextureSide));
            for (int p = 0; p < kRiderPoses; ++p) {
                // Gives the same two-digit number as twoDigits in the required list; pose 7
                // becomes "_p07.obj".
                const std::string pose = (p < 10 ? "_p0" : "_p") + std::to_string(p) + ".obj";
                out.add("cars\\" + d.model + pose, writeObj(riderPose(which, p)));
            }
        }
    }
    for (size_t i = 0; i < pursuers().size(); ++i) {
        const CarDesign d = pursuerOf(static_cast<int>(i));
        out.add(std::string("cars\\") + pursuers()[i].file + ".cfg",
                writeCarFile(pursuerCarFile(static_cast<int>(i))));
        // Pursuers are passed an empty paint list, since their looks are not among those a player
        // can choose.
        for (NamedFile& f : carFiles(d, {})) out.add(f.path, std::move(f.bytes));
    }
    for (const std::string& code : wheelCodes())
        for (int fr = 0; fr < 3; ++fr)
            out.add("Cars\\w_" + code + std::to_string(fr) + ".rle", wheelFile(code, fr));
    // The "bad" wheel is not among the looks' codes, so it is written by hand, with the same three
    // frames as the others.
    for (int fr = 0; fr < 3; ++fr)
        out.add("Cars\\W_bad" + std::to_string(fr) + ".rle", wheelFile("bad", fr));
    out.add("objects\\siren.vobj", writeVobj(sirenModel()));
    out.add("objects\\siren.rle",
            writeRleTexels(sirenTexels(), kSirenTextureSide, kSirenTextureSide));
    for (const TrafficVehicle& v : trafficVehicles())
        for (NamedFile& f : trafficFiles(v)) out.add(f.path, std::move(f.bytes));
}
