/*
 * Turns a car description into model and texture files held in memory. carFiles measures the car
 * once, then for each body buildInto makes the high and low meshes with their chart layouts, the
 * paint described by the design's art callback is baked into them, and the results are encoded as
 * named files. Bodies are laid out with the same extents, so a texel stands for the same place on
 * the car in all of them; the vinyl masks compare bodies texel by texel and rely on this. Body -1
 * is the stock car and comes first, which makes its texels the ones vinyls are measured on.
 */
#include "tools/gen/CarDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/ObjWriter.h"
#include "tools/TextureWriter.h"

namespace vehicle {

namespace {

struct Extents {
    // The inverted z range lets the first key replace both ends. w is a half width, as only one
    // side of the car is modelled.
    float z0 = 1e9f, z1 = -1e9f, w = 0, h = 0;
};

// Widens e to take in s without resetting it, so repeated calls give the union of several bodies.
void grow(Extents& e, const BodyShape& s) {
    for (const BodyKey& k : s.keys) {
        e.z0 = std::min(e.z0, k.z);
        e.z1 = std::max(e.z1, k.z);
        e.w = std::max({e.w, k.width, k.beltWidth, k.deckWidth});
        e.h = std::max({e.h, k.top, k.roof});
    }
}

// Texture 0: side (along the length over the height), top (along the length
// over the half width), rear and front (half width over the height), bottom, and
// the swatch block. Texture 1: the wells from the side and the underside.
void makeAtlases(const Extents& e0, Atlas& high, Atlas& low) {
    Extents e = e0;
    // A car from z -91 to 90 is charted from -94 to 93. w and h grow at one end only, because
    // their ranges start at 0.
    e.z0 -= 3, e.z1 += 3, e.w += 4, e.h += 6;  // room for parts and kits
    Atlas a;
    a.main[int(View::Side)] = a.add({View::Side, 0, e.z0, e.z1, 0, e.h, 0, 176, 0, 40});
    a.main[int(View::Top)] = a.add({View::Top, 0, e.z0, e.z1, 0, e.w, 0, 176, 40, 64});
    a.main[int(View::Rear)] = a.add({View::Rear, 0, 0, e.w, 0, e.h, 176, 224, 0, 40});
    a.main[int(View::Front)] = a.add({View::Front, 0, 0, e.w, 0, e.h, 224, 256, 0, 40});
    const int bottom = a.add({View::Bottom, 0, e.z0, e.z1, 0, e.w, 176, 224, 40, 56});
    const int detailSide = a.add({View::Side, 1, e.z0, e.z1, 0, e.h, 0, 128, 0, 32});
    const int detailBottom = a.add({View::Bottom, 1, e.z0, e.z1, 0, e.w, 0, 128, 32, 64});
    (void)detailSide;
    // Both layouts carry the same charts and differ only in the one the bottom view uses: the
    // details texture for high detail, texture 0 for low detail, which has no second texture.
    high = a;
    high.main[int(View::Bottom)] = detailBottom;
    low = a;
    low.main[int(View::Bottom)] = bottom;
}

// Index of detailSide in makeAtlases: the sixth chart added, counting from 0. Adding or moving
// charts ahead of it there means changing this number too.
constexpr int kDetailSideChart = 5;

// A hand-built design is measured on its stock body at high detail, so its other bodies have to
// fit within that plus the margins. Otherwise the extents span the keys of the stock body and the
// kits; bolted-on parts are not measured and have to stay inside the margins.
Extents carExtents(const CarDesign& d) {
    Extents e;
    if (d.mesh) {
        HalfMesh m;
        d.mesh(m, -1, false, 0);
        const V3 lo = m.minimum(), hi = m.maximum();
        e.z0 = lo.z, e.z1 = hi.z, e.w = hi.x, e.h = hi.y;
        return e;
    }
    for (int body = -1; body < d.kits; ++body) grow(e, d.shape(body));
    return e;
}

void buildInto(const CarDesign& d, int body, const Extents& e, BuiltCar& out) {
    if (d.shape) out.shape = d.shape(body);
    makeAtlases(e, out.highAtlas, out.lowAtlas);
    for (int low = 0; low < 2; ++low) {
        HalfMesh& m = low ? out.low : out.high;
        // The callback delivers the whole model: the wheels, parts and point clean-up below are
        // skipped. It gets low detail's side chart in both passes.
        if (d.mesh) {
            m = HalfMesh();
            d.mesh(m, body, low != 0, out.lowAtlas.main[int(View::Side)]);
            continue;
        }
        BuiltBody b = buildBody(out.shape, low != 0);
        m = b.mesh;
        addWheels(m, out.shape, low != 0, out.lowAtlas.main[int(View::Side)]);
        // Low detail has no details texture, so its wells keep the charts they were built with.
        // This runs before the parts are added and so leaves their charts alone.
        if (!low)
            for (Tri& t : m.tris)
                if (t.tag == kTagWell) t.chart = kDetailSideChart;
        if (d.parts) d.parts(m, body, out.shape, low != 0);
        m.dropUnusedPoints();
    }
}

std::vector<uint8_t> rleOf(const std::vector<uint8_t>& indices, int w, int h,
                           const std::vector<uint16_t>& palette) {
    IndexedImage img;
    img.width = w, img.height = h;
    img.palette = palette;
    img.indices = indices;
    return writeRle(img);
}

// Pads without cutting longer numbers: 7 gives "07", 100 gives "100".
std::string twoDigits(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

}  // namespace

// Lays out one shape by its own extents, so its charts can differ in scale from those of carFiles,
// which span all bodies.
void shapeAtlases(const BodyShape& s, Atlas& high, Atlas& low) {
    Extents e;
    grow(e, s);
    makeAtlases(e, high, low);
}

BuiltCar buildCar(const CarDesign& d, int body) {
    BuiltCar out;
    buildInto(d, body, carExtents(d), out);
    return out;
}

void setLightExtras(HalfMesh& m, V3 headlight, V3 taillight, V3 roof) {
    m.extras[0] = m.add(headlight);
    m.extras[2] = m.add(taillight);
    // The x of roof is ignored to keep the point on the centre line.
    m.extras[4] = m.add({0, roof.y, roof.z});
    // The odd extras are the loader's mirror twins; store the same vertex so an
    // unmirrored read still finds a light there.
    m.extras[1] = m.extras[0];
    m.extras[3] = m.extras[2];
    m.extras[5] = m.extras[4];
    // A negative index means unset, so a twin already stored survives. Slots 6 and 8 are copied as
    // they stand now and have to be filled before this call; buildInto runs addWheels ahead of the
    // parts callback.
    if (m.extras[7] < 0) m.extras[7] = m.extras[6];
    if (m.extras[9] < 0) m.extras[9] = m.extras[8];
}

std::vector<std::string> carTextureNames(const std::string& model) {
    return {model + "_x", model, model + "2"};
}

// Names come in body order, high detail then low, and carFiles relies on it: body b sits at 2 * (b
// + 1) and the index after. "Stallard" with two kits gives Stallard, Stallard_l, Sta_t0, Sta_t0l,
// Sta_t1, Sta_t1l, so designs need different first three letters to keep their kit files apart.
std::vector<std::string> carMeshNames(const std::string& model, int kits) {
    const std::string p = model.substr(0, 3);
    std::vector<std::string> names = {model, model + "_l"};
    for (int k = 0; k < kits; ++k) {
        names.push_back(p + "_t" + std::to_string(k));
        names.push_back(p + "_t" + std::to_string(k) + "l");
    }
    return names;
}

std::vector<NamedFile> carFiles(const CarDesign& d, const std::vector<std::string>& paints) {
    std::vector<NamedFile> files;
    const Extents e = carExtents(d);
    const std::string p = meshName(d).substr(0, 3);
    const std::vector<std::string> meshes = carMeshNames(meshName(d), d.kits);
    // The first paint doubles as the palette stored in the textures; basePaint serves when the
    // list is empty.
    const PaletteLook base{rgbOf(paints.empty() ? d.basePaint : paints[0]), d.accent, false};
    const std::vector<uint16_t> palette = vehiclePalette(base);
    std::vector<std::vector<BakedTexel>> bodies;
    for (int body = -1; body < d.kits; ++body) {
        BuiltCar c;
        buildInto(d, body, e, c);
        const CarArt art = d.art(body, c.shape);
        const Painter paint = bodyPainter(art);
        const int k = body + 1;
        // Returns during the first pass, with the stock body: one mesh and one texture, and no
        // kits, paints, reflection table or vinyls.
        if (d.lowOnly) {
            std::vector<BakedTexel> tl = bake(c.low, c.lowAtlas, 0, 128, 64, 0.5f, paint);
            std::vector<uint8_t> il = indicesOf(tl);
            paintSwatches(il, 128, 64);
            files.push_back({"cars\\" + meshes[1] + ".obj",
                             writeObj(exportObj(c.low, c.lowAtlas, Layout::Low))});
            files.push_back({"Cars\\" + p + "_l.rle", rleOf(il, 128, 128, palette)});
            return files;
        }
        files.push_back({"cars\\" + meshes[2 * k] + ".obj",
                         writeObj(exportObj(c.high, c.highAtlas, Layout::High))});
        files.push_back({"cars\\" + meshes[2 * k + 1] + ".obj",
                         writeObj(exportObj(c.low, c.lowAtlas, Layout::Low))});
        // Texture 0 (paintable) and 1 (details) of high detail, the low-detail texture.
        std::vector<BakedTexel> t0 = bake(c.high, c.highAtlas, 0, 256, 64, 1, paint);
        std::vector<uint8_t> i0 = indicesOf(t0);
        paintSwatches(i0, 256, 64);
        // Copies the swatch colours back into the texels, because envTable and vinylTexels test
        // the index stored there.
        for (size_t i = 0; i < i0.size(); ++i) t0[i].index = i0[i];
        std::vector<BakedTexel> t1 = bake(c.high, c.highAtlas, 1, 128, 64, 1, detailPainter());
        std::vector<uint8_t> i1 = indicesOf(t1);
        i1.resize(128 * 64);  // mode 2 reads only the upper half, for both sides
        std::vector<BakedTexel> tl = bake(c.low, c.lowAtlas, 0, 128, 64, 0.5f, paint);
        std::vector<uint8_t> il = indicesOf(tl);
        paintSwatches(il, 128, 64);
        const std::vector<uint16_t> detailPalette = vehiclePalette(base);
        if (body < 0) {
            files.push_back({"Cars\\" + d.model + ".rle", rleOf(i0, 256, 128, palette)});
            files.push_back({"Cars\\" + d.model + "2.rle", rleOf(i1, 128, 64, detailPalette)});
            files.push_back({"Cars\\" + p + "_l.rle", rleOf(il, 128, 128, palette)});
            // Reflection table of the stock body (the kits keep its layout).
            ByteWriter w;
            for (uint16_t v : envTable(t0, 64)) w.u16(v);
            files.push_back({"Cars\\" + d.model + "_env.tab", w.bytes()});
        } else {
            const std::string kit = meshes[2 * k];
            files.push_back({"Cars\\" + kit + "1.rle", rleOf(i0, 256, 128, palette)});
            files.push_back({"Cars\\" + kit + "2.rle", rleOf(i1, 128, 64, detailPalette)});
            files.push_back({"Cars\\" + meshes[2 * k + 1] + ".rle", rleOf(il, 128, 128, palette)});
        }
        // The move empties t0, so it has to follow the envTable call.
        bodies.push_back(std::move(t0));
    }
    for (size_t i = 0; i < paints.size(); ++i) {
        const std::string nn = twoDigits(static_cast<int>(i + 1));
        PaletteLook look{rgbOf(paints[i]), d.accent, false};
        files.push_back(
            {"Cars\\" + d.model + "." + nn + ".p", writePaletteFile(vehiclePalette(look))});
        look.night = true;
        files.push_back(
            {"Cars\\" + d.model + "." + nn + "n.p", writePaletteFile(vehiclePalette(look))});
    }
    for (size_t v = 0; v < d.vinyls.size(); ++v) {
        std::vector<const std::vector<BakedTexel>*> all;
        // These pointers stay good because bodies no longer grows.
        for (const auto& b : bodies) all.push_back(&b);
        const std::vector<uint16_t> texels = vinylTexels(d.vinyls[v], all, 256, 64);
        files.push_back({"Cars\\" + d.model + "_v" + std::to_string(v + 1) + ".rle",
                         writeRleTexels(texels, 256, 128)});
    }
    return files;
}

}  // namespace vehicle
