// The mid-engined catalogue cars: model 2 hypercar, 4 supercar, 5 track car,
// 6 grand tourer. The cabin sits forward, the engine under a cover behind it,
// with intakes in the flanks. Units are 40 to the metre; the cars face -z.
#include "tools/gen/CarCatalogue.h"

namespace vehicle {

namespace {

// The feature covers paint only, through kBodyTags. The two numbers after the shape depend on the
// view: top stripes start at 10, side, front and rear ones at 12, and 1e9 leaves the far end
// effectively open.
Feature stripe(View v, const Shape& s, float weight = 1) {
    return {
        v,     s, v == View::Top ? 10.0f : 12.0f, 1e9f, kBodyTags, Material::Paint, Effect::Fill,
        weight};
}

// In the top view a shape's pairs are (z, x); in the front and rear views they are (x, height).
// Each box starts at x 0, so half is half the full stripe width: half 6 paints x 0 to 6 on the
// modelled side. The height of 60 tops every part in these cars, so the stripe runs from ground to
// roof.
VinylArt centreStripe(float z0, float z1, float half) {
    VinylArt v;
    v.shapes.push_back(stripe(View::Top, Shape::box(z0, 0, z1, half)));
    v.shapes.push_back(stripe(View::Front, Shape::box(0, 0, half, 60)));
    v.shapes.push_back(stripe(View::Rear, Shape::box(0, 0, half, 60)));
    return v;
}

// The side view takes (z, height), and the ellipse is given by opposite corners of its bounding
// box. Equal reach both ways makes it a circle: roundel(-8, 18, 9) spans z -17 to 1 and heights 9
// to 27.
VinylArt roundel(float z, float y, float r) {
    VinylArt v;
    v.shapes.push_back(stripe(View::Side, Shape::ellipse(z - r, y - r, z + r, y + r)));
    return v;
}

// ---------------------------------------------------------- model 2: hypercar
BodyShape hyperBase() {
    BodyShape s;
    // Rows run from nose to tail with z rising. Keep that order, since tourerParts takes the last
    // key as the tail when it places an exhaust tip.
    s.keys = {
        key(-93, 5, 30, 9, 12, 28, 13.5f, 24, 14, 0, 45, 24),
        key(-87, 4, 37, 10, 18, 35.5f, 20, 31, 18.5f, 0, 45, 24),
        key(-74, 4, 40, 12, 26, 38.5f, 28, 34, 22, 0, 45, 24),
        key(-60, 4, 41, 13, 31.5f, 39.5f, 33, 34.5f, 25, 0, 45, 24),
        key(-46, 4, 41, 13, 30, 39, 31.5f, 33, 27, 0, 45, 24),
        key(-36, 4, 40, 13, 28, 38, 29.5f, 31.5f, 28.5f, 0, 45, 24),
        key(-14, 4, 40, 13.5f, 28, 37.5f, 29.5f, 30, 29.5f, 1, 45, 23),
        key(12, 4, 41, 14, 29, 38.5f, 30.5f, 31, 30.5f, 1, 44.5f, 22.5f),
        key(32, 4, 41.5f, 14.5f, 31, 39.5f, 32.5f, 34, 31, 0, 44, 22),
        key(56, 4, 41.5f, 15, 34, 40, 35.5f, 35.5f, 32, 0, 44, 22),
        key(78, 5, 41, 16, 32, 39, 33.5f, 34, 31, 0, 44, 22),
        key(93, 9, 38, 17, 28, 36, 29.5f, 31, 29.5f, 0, 44, 22),
    };
    // The first figure repeats the z of a table row, here -60, where the fifth column crests at
    // 31.5 between 26 and 30. The rear pairs with row 56 in the same way. Move a row and its
    // figure together, or the crest no longer lines up; the other three cars follow the same rule.
    s.front = {-60, 14, 11, 38};
    s.rear = {56, 14.5f, 12.5f, 38.5f};
    return s;
}

// Features are appended to what baseArt already supplies, and a later one can lie over an earlier
// one, so the order of the pushes matters. The art is the same for every body; only hyperParts
// tells the kits apart.
CarArt hyperArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    f.push_back(front(Shape::polygon({14, 12.5f, 33, 16, 36, 21, 22, 17}), -76, Material::HeadLamp,
                      Effect::Lamp));
    f.push_back(front(Shape::box(0, 4, 13, 12, 2), -86, Material::Grille, Effect::Mesh, 1.4f));
    f.push_back(
        front(Shape::box(18, 3.5f, 34, 10.5f, 2), -84, Material::Grille, Effect::Mesh, 1.4f));
    f.push_back(
        top(Shape::box(-74, 0, -60, 12, 3), Material::Grille, Effect::Slats, 1.2f));  // bonnet duct
    // Starts at z 16, just behind the rear door cut at z 14 to 15, so intake and door do not run
    // into each other.
    f.push_back(side(Shape::polygon({16, 10, 34, 14, 36, 28, 24, 27}), Material::Grille,
                     Effect::Mesh, 1.6f));
    f.push_back(doorGap(-34, 6, -34, 29));
    f.push_back(doorGap(14, 6, 15, 30));
    // Beginning at x 6 keeps a bare strip down the middle for the fin, and the centre stripe vinyl
    // with its half width of 6 fills that strip exactly.
    f.push_back(top(Shape::box(30, 6, 80, 30, 2), Material::Trim, Effect::Slats,
                    1.6f));  // engine cover louvres
    // The corner lamp begins at x 10 and the slimmer centre bar below ends at x 12. The overlap of
    // 2 joins them into one light across the tail.
    f.push_back(rear(Shape::box(10, 22.5f, 38, 28, 2), 84, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 24, 12, 26.5f), 88, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 0, 38, 17), 80, Material::Grille, Effect::Mesh, 1.6f));
    f.push_back(rear(Shape::box(0, 17.5f, 7.5f, 22.5f), 88, Material::Plate, Effect::Fill, 0.2f));
    a.roof = Material::Accent;
    a.sill = Material::Trim;
    (void)body;
    return a;
}

// A negative body is the car without a kit and gets neither spoiler nor wing; 0 adds the lip, 1
// the wing and splitter. The low flag drops the mirrors and the fin but keeps the larger parts, so
// the outline holds.
void hyperParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -30, 5, Material::Accent);
    // The row of kExhaustLayout is the model number, written out by hand in each parts function,
    // so a copied function needs its own index.
    exhausts(m, s, kExhaustLayout[2][0], kExhaustLayout[2][1], 4, low);
    // The roof scoop feeding the engine and the fin along its cover.
    prismPart(m, {{0, 44, 0}, {8, 44, 0}, {7, 48.5f, 2}, {0, 49, 2}},
              {{0, 42, 22}, {9, 42, 22}, {8, 44, 22}, {0, 44.5f, 22}}, Material::Accent, true,
              true);
    // The fin picks up at z 22, where the scoop ends. Its foot falls from 44 to 31 with the cover
    // while its top falls only from 45 to 40, so it grows from 1 to 9 units tall.
    if (!low)  // under a pixel wide at low detail
        prismPart(m, {{0, 44, 22}, {0.8f, 44, 22}, {0.8f, 45, 22}, {0, 45, 22}},
                  {{0, 31, 86}, {0.8f, 31, 86}, {0.8f, 40, 86}, {0, 40, 86}}, Material::Paint, true,
                  true);
    if (body == 0) lipSpoiler(m, s, 82, 36, 3.5f, Material::Accent);
    if (body == 1) {
        rearWing(m, 38, 76, 92, 46, 6, 33, Material::Accent, low);
        frontSplitter(m, s, 4, 36, Material::Accent);
    }
    // The first two points lie within the head and tail lamp shapes of hyperArt, and the third
    // sits on the roof at the centreline. Shift them whenever those lamps move.
    setLightExtras(m, {27, 17, -86}, {26, 26, 93}, {0, 45, 0});
}

// ---------------------------------------------------------- model 4: supercar
BodyShape superBase() {
    BodyShape s;
    s.keys = {
        key(-91, 4, 31, 8, 10, 29, 11, 26, 11.5f, 0, 45, 23),
        key(-84, 4, 37, 9, 16, 35.5f, 18, 32, 17, 0, 45, 23),
        key(-68, 4, 39.5f, 11, 24, 38, 26, 34, 21.5f, 0, 45, 23),
        key(-57, 4, 40, 12, 30.5f, 38.5f, 32, 34, 24, 0, 45, 23),
        key(-44, 4, 40, 12.5f, 29, 38.5f, 30.5f, 32.5f, 26.5f, 0, 45, 23),
        key(-34, 4, 39.5f, 13, 28, 37.5f, 29.5f, 31.5f, 28, 0, 45, 23),
        key(-12, 4, 39.5f, 13.5f, 28.5f, 37, 30, 30, 29.5f, 1, 45, 22),
        key(10, 4, 40, 14, 29.5f, 38, 31, 31, 31, 1, 44.5f, 21.5f),
        key(28, 4, 40.5f, 14.5f, 31.5f, 39, 33, 34, 32, 0, 44, 21),
        key(55, 4, 40.5f, 15, 33.5f, 39.5f, 35, 35.5f, 33, 0, 44, 21),
        key(78, 5, 40, 16, 33, 39, 34.5f, 35, 33, 0, 44, 21),
        key(91, 8, 38, 18, 32, 36.5f, 33.5f, 33, 33, 0, 44, 21),
    };
    s.front = {-57, 13.5f, 11, 37.5f};
    s.rear = {55, 14.5f, 12.5f, 38};
    return s;
}

CarArt superArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    // Slit lamps over a sharp nose, hexagon intakes, a wedge of a flank intake.
    f.push_back(front(Shape::polygon({16, 13, 34, 15.5f, 36, 18.5f, 20, 16.5f}), -78,
                      Material::HeadLamp, Effect::Lamp));
    // Half a hexagon, closed along x 0. With its mirror image the corners are 14, 18 and 14 out on
    // either side, six in all.
    f.push_back(front(Shape::polygon({0, 3, 14, 3, 18, 8, 14, 10.5f, 0, 10.5f}), -86,
                      Material::Grille, Effect::Mesh, 1.3f));
    f.push_back(front(Shape::polygon({21, 3, 35, 3, 37, 9, 24, 10}), -84, Material::Grille,
                      Effect::Mesh, 1.3f));
    f.push_back(side(Shape::polygon({-4, 8, 30, 14, 30, 28, 18, 28}), Material::Grille,
                     Effect::Slats, 1.7f));
    f.push_back(doorGap(-32, 6, -30, 29.5f));
    f.push_back(top(Shape::box(30, 4, 84, 26, 1.5f), Material::Glass, Effect::Fill,
                    0.05f));  // glass engine cover
    // Must follow the glass. The slats are inset by 4 at each end and 2 at each side, which leaves
    // a rim of glass around them.
    f.push_back(top(Shape::box(34, 6, 80, 24, 1), Material::Trim, Effect::Slats, 2.4f));
    f.push_back(rear(Shape::polygon({14, 26, 37, 27, 36, 31, 16, 30}), 86, Material::TailLamp,
                     Effect::Lamp));
    f.push_back(rear(Shape::box(0, 0, 38, 18, 1), 82, Material::Grille, Effect::Mesh, 1.7f));
    f.push_back(rear(Shape::box(0, 19, 7.5f, 24.5f), 88, Material::Plate, Effect::Fill, 0.2f));
    a.sill = Material::Trim;
    // Other bodies keep the roof material that baseArt chose.
    if (body == 1) a.roof = Material::Trim;
    return a;
}

void superParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -28, 5, Material::Paint);
    exhausts(m, s, kExhaustLayout[4][0], kExhaustLayout[4][1], 3.2f, low);
    // Air boxes standing beside the rear of the roof, their mouths black.
    prismPart(m, {{22, 31, 8}, {32, 32, 8}, {31, 38, 10}, {22, 39, 10}},
              {{22, 32, 30}, {34, 33, 30}, {33, 35, 30}, {22, 36, 30}}, Material::Paint, true,
              true);
    // The box front at z 7.5 stands half a unit ahead of the air box edge at z 8, so the dark
    // mouth is not buried in the painted face.
    boxPart(m, {23, 32.5f, 7.5f}, {30.5f, 37.5f, 8.5f}, Material::Grille);
    if (body == 0) lipSpoiler(m, s, 80, 36, 3, Material::Paint);
    if (body == 1) {
        rearWing(m, 38, 76, 90, 40, 28, 34, Material::Trim, low);
        frontSplitter(m, s, 4, 35, Material::Trim);
    }
    setLightExtras(m, {27, 16, -84}, {26, 29, 91}, {0, 45, -2});
}

// --------------------------------------------------------- model 5: track car
BodyShape trackBase() {
    BodyShape s;
    s.keys = {
        key(-83, 4, 29, 9, 12, 27, 13.5f, 22, 14, 0, 44, 19),
        key(-77, 4, 35, 10, 18, 33.5f, 20, 29, 18, 0, 44, 19),
        key(-62, 4, 37.5f, 11, 26, 36.5f, 27.5f, 32, 21, 0, 44, 19),
        key(-52, 4, 38, 12, 30, 37, 31.5f, 32, 22.5f, 0, 44, 19),
        key(-38, 4, 37.5f, 12.5f, 27, 36, 28.5f, 29, 24.5f, 0, 44, 19),
        key(-28, 4, 37, 13, 26.5f, 35, 28, 27, 26, 0, 44, 19),
        key(-8, 4, 37, 13.5f, 27, 35, 28.5f, 26, 27, 1, 44, 18.5f),
        key(14, 4, 37.5f, 14, 28, 36, 29.5f, 27, 28, 1, 43.5f, 18),
        key(28, 4, 38, 14.5f, 30.5f, 37, 32, 31, 29, 0, 43, 18),
        key(50, 4, 38.5f, 15, 33, 37.5f, 34.5f, 33, 30.5f, 0, 43, 18),
        key(72, 5, 38, 16, 32, 37, 33.5f, 32.5f, 31, 0, 43, 18),
        key(83, 9, 36, 18, 30, 34, 32, 30, 31.5f, 0, 43, 18),
    };
    s.front = {-52, 13, 10.5f, 35.5f};
    s.rear = {50, 14, 12.5f, 36};
    return s;
}

CarArt trackArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    // Round twin lamps under covers, a big centre duct, a bare carbon-dark flank.
    f.push_back(front(Shape::ellipse(17, 12, 25, 18), -72, Material::HeadLamp, Effect::Lamp));
    // One unit outboard of the first lamp, which ends at x 25. The front point in trackParts, at x
    // 25, serves the pair.
    f.push_back(front(Shape::ellipse(26, 12.5f, 33, 18), -72, Material::HeadLamp, Effect::Lamp));
    f.push_back(front(Shape::box(0, 3, 15, 11, 2.5f), -80, Material::Grille, Effect::Mesh, 1.5f));
    f.push_back(top(Shape::box(-70, 0, -56, 10, 3), Material::Grille, Effect::Slats, 1.1f));
    f.push_back(
        side(Shape::box(-40, 4, 40, 12, 1), Material::Accent, Effect::Fill));  // carbon sills
    f.push_back(side(Shape::polygon({18, 12, 30, 14, 30, 26, 22, 24}), Material::Grille,
                     Effect::Mesh, 1.5f));
    f.push_back(top(Shape::box(30, 0, 78, 4, 0.5f), Material::Accent, Effect::Fill));  // spine
    f.push_back(top(Shape::box(34, 8, 76, 26, 1.5f), Material::Trim, Effect::Mesh, 1.8f));
    f.push_back(rear(Shape::ellipse(18, 21.5f, 27, 30.5f), 76, Material::TailLamp, Effect::Lamp));
    f.push_back(
        rear(Shape::ellipse(27.5f, 21.5f, 36.5f, 30.5f), 76, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 0, 36, 19, 1), 76, Material::Grille, Effect::Mesh, 1.4f));
    f.push_back(rear(Shape::box(0, 20, 8, 25), 80, Material::Plate, Effect::Fill, 0.2f));
    a.sill = Material::Accent;
    a.roof = Material::Accent;
    (void)body;
    return a;
}

void trackParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -22, 4, Material::Accent);
    exhausts(m, s, kExhaustLayout[5][0], kExhaustLayout[5][1], 3.2f, low);
    // A wing in every form; the kits raise and widen it.
    const float y = body < 0 ? 40 : body == 0 ? 43 : 46;
    // Height goes 40, 43, 46 for no kit, kit 0 and kit 1. The half width stays at 34 until kit 1
    // takes it to 37, which also switches the wing from paint to accent.
    rearWing(m, body == 1 ? 37 : 34, 66, 80, y, 12, 32,
             body == 1 ? Material::Accent : Material::Paint, low);
    if (body >= 0) frontSplitter(m, s, body == 0 ? 2 : 4, 34, Material::Accent);
    // A roll hoop behind the cabin and a fin along the engine cover.
    boxPart(m, {0, 42, 16}, {14, 45, 20}, Material::Accent);
    if (!low)  // under a pixel wide at low detail
        prismPart(m, {{0, 43, 20}, {0.8f, 43, 20}, {0.8f, 45, 20}, {0, 45, 20}},
                  {{0, 31, 70}, {0.8f, 31, 70}, {0.8f, 44, 70}, {0, 44, 70}}, Material::Accent,
                  true, true);
    setLightExtras(m, {25, 15, -78}, {27, 26, 82}, {0, 44, 4});
}

// ------------------------------------------------------ model 6: grand tourer
BodyShape tourerBase() {
    BodyShape s;
    s.keys = {
        key(-95, 6, 30, 10, 14, 28, 15.5f, 23, 16, 0, 48, 24),
        key(-89, 5, 37, 11, 20, 35.5f, 22, 31, 21, 0, 48, 24),
        key(-72, 5, 39.5f, 12.5f, 27, 38, 29, 34, 25, 0, 48, 24),
        key(-60, 5, 40, 13, 31, 38.5f, 32.5f, 34.5f, 27, 0, 48, 24),
        key(-44, 5, 40, 13.5f, 30, 38.5f, 31.5f, 33, 29, 0, 48, 24),
        key(-32, 5, 39.5f, 14, 29.5f, 38, 31, 32, 30, 0, 48, 24),
        key(-8, 5, 39.5f, 14.5f, 30, 37.5f, 31.5f, 31, 31.5f, 1, 48, 24),
        key(16, 5, 40, 15, 31, 38.5f, 32.5f, 32, 32.5f, 1, 47.5f, 23.5f),
        key(40, 5, 40.5f, 15.5f, 33, 39, 34.5f, 34, 33, 0, 47, 23),
        key(58, 5, 40.5f, 16, 34.5f, 39.5f, 36, 35.5f, 34, 0, 47, 23),
        key(80, 6, 40, 17, 34, 39, 35.5f, 35, 34.5f, 0, 47, 23),
        key(95, 10, 37, 19, 33, 35.5f, 34.5f, 31, 34.5f, 0, 47, 23),
    };
    s.front = {-60, 14, 10.5f, 37};
    s.rear = {58, 14.5f, 12, 37.5f};
    return s;
}

CarArt tourerArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    // An oval chrome-ringed mouth, long teardrop lamps, round tail lamps in pairs.
    f.push_back(front(Shape::ellipse(-14, 3, 14, 14), -86, Material::Chrome, Effect::Fill, 0.15f));
    // Pushed after the chrome oval and 1.5 smaller at the sides, so the chrome shows as a ring.
    // Both ovals are centred on x 0, not started there, so the mouth is widest at the centreline.
    f.push_back(
        front(Shape::ellipse(-12.5f, 4, 12.5f, 13), -86, Material::Grille, Effect::Mesh, 1.6f));
    f.push_back(front(Shape::polygon({16, 16, 30, 14, 36, 19, 30, 21}), -72, Material::HeadLamp,
                      Effect::Lamp));
    f.push_back(front(Shape::box(0, 15, 6.5f, 18), -88, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(side(Shape::ellipse(18, 13, 34, 24), Material::Grille, Effect::Slats, 1.8f));
    // Runs past the body ends at -95 and 95 so that the line reaches right round to nose and tail.
    f.push_back(side(Shape::box(-100, 15, 100, 15.8f, 0.2f), Material::Chrome, Effect::Fill));
    f.push_back(doorGap(-30, 6, -31, 30));
    f.push_back(doorGap(16, 6, 17, 31.5f));
    f.push_back(side(Shape::box(6, 26, 11, 27.5f, 0.6f), Material::Chrome));
    f.push_back(top(Shape::box(40, 4, 86, 24, 3), Material::Paint, Effect::Shade, 0.85f));
    f.push_back(top(Shape::box(46, 8, 80, 20, 1.5f), Material::Chrome, Effect::Slats, 2.2f));
    f.push_back(rear(Shape::ellipse(18, 23.5f, 27, 32.5f), 86, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::ellipse(28, 23.5f, 37, 32.5f), 86, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 20, 36, 21, 0.3f), 88, Material::Chrome, Effect::Fill));
    // Comes after the chrome strip at heights 20 to 21, so the plate covers the strip where they
    // cross, from x 0 to 8.
    f.push_back(rear(Shape::box(0, 16, 8, 22), 90, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(rear(Shape::box(0, 0, 34, 13, 1), 84, Material::Grille, Effect::Mesh, 1.6f));
    if (body == 1) a.sill = Material::Trim;
    return a;
}

void tourerParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -26, 5, Material::Paint);
    exhausts(m, s, kExhaustLayout[6][0], kExhaustLayout[6][1], 2.8f, low);
    // Taking the tail from the shape keeps the tip 0.8 behind it if the body length changes: with
    // the last key at 95 it lands at 95.8. The key list must not be empty.
    exhaustTip(m, 24, 20, s.keys.back().z + 0.8f, 2.8f, 8, low ? 4 : 6);
    if (body >= 0) lipSpoiler(m, s, 82, 34, body == 0 ? 2.5f : 5, Material::Paint);
    if (body == 1) frontSplitter(m, s, 3, 34, Material::Chrome);
    setLightExtras(m, {27, 18, -84}, {24, 28, 95}, {0, 48, 4});
}

}  // namespace

CarDesign hypercarDesign() {
    CarDesign d;
    d.model = "Vortana";
    // The base is rebuilt on each call, so a kit is applied to a fresh shape and kits never add
    // up.
    d.shape = [](int body) { return kitShape(hyperBase(), body); };
    d.art = hyperArt;
    d.parts = hyperParts;
    VinylArt spear;
    spear.shapes.push_back(
        stripe(View::Side, Shape::polygon({-90, 14, 10, 20, 90, 27, 90, 24, 10, 16, -90, 11})));
    VinylArt number = roundel(-8, 18, 9);
    // A narrow band from x 5 to 8, off the centreline, so it reads as a pair of stripes with a gap
    // of 10 between them.
    number.shapes.push_back(stripe(View::Top, Shape::box(-94, 5, 94, 8)));
    d.vinyls = {spear, centreStripe(-94, 94, 6), number};
    d.accent = {0.09f, 0.09f, 0.1f};
    return d;
}

CarDesign supercarDesign() {
    CarDesign d;
    d.model = "Tempesta";
    d.shape = [](int body) { return kitShape(superBase(), body); };
    d.art = superArt;
    d.parts = superParts;
    d.accent = {0.1f, 0.1f, 0.1f};
    return d;
}

CarDesign trackCarDesign() {
    CarDesign d;
    d.model = "Rapier";
    d.shape = [](int body) { return kitShape(trackBase(), body); };
    d.art = trackArt;
    d.parts = trackParts;
    VinylArt sweep;
    // Seven points, not eight: the band starts as a tip at z -80, is 4 tall at z -20 and 6 tall
    // from z 40 to the tail.
    sweep.shapes.push_back(stripe(
        View::Side, Shape::polygon({-80, 10, -20, 12, 40, 30, 80, 32, 80, 26, 40, 24, -20, 8})));
    VinylArt checker;
    // Squares of 4 units, six along z and three outwards, kept where i + j is even, which makes
    // nine. i 0, j 0 gives z -80 to -76 and x 0 to 4; i 5, j 1 gives z -60 to -56 and x 4 to 8.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j)
            if ((i + j) % 2 == 0)
                checker.shapes.push_back(
                    stripe(View::Top, Shape::box(-80 + 4 * i, 4 * j, -76 + 4 * i, 4 * j + 4)));
    d.vinyls = {centreStripe(-86, 86, 4), sweep, roundel(-12, 18, 8), checker};
    d.accent = {0.12f, 0.12f, 0.13f};
    return d;
}

CarDesign grandTourerDesign() {
    CarDesign d;
    d.model = "Sovereign";
    d.shape = [](int body) { return kitShape(tourerBase(), body); };
    d.art = tourerArt;
    d.parts = tourerParts;
    d.accent = {0.6f, 0.6f, 0.62f};
    return d;
}

}  // namespace vehicle
