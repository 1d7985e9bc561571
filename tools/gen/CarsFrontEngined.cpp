// The front-engined catalogue cars: model 0 GT, 1 hatchback, 3 saloon, 7 muscle
// car, 8 coupe. Units are 40 to the metre; the cars face -z.
#include "tools/gen/CarCatalogue.h"

namespace vehicle {

namespace {

// Wraps a shape as a vinyl feature for the body tags, which leaves glass, wheels and wells bare.
// The near limit is a height in the top view and a distance from the centre plane in the side
// view. vinylTexels never looks at the material or effect; it reads weight from amount, where 0 or
// less counts as 1.
Feature stripe(View v, const Shape& s, float weight = 1) {
    Feature f{
        v,     s, v == View::Top ? 10.0f : 12.0f, 1e9f, kBodyTags, Material::Paint, Effect::Fill,
        weight};
    return f;
}

// Twin stripes over the whole top, from nose to tail.
VinylArt twinStripes(float z0, float z1, float inner, float outer) {
    VinylArt v;
    // Since project folds x, one box gives a stripe on each side of the centre line, 2 * inner
    // apart: 6 units for the hatchback's 3.
    v.shapes.push_back(stripe(View::Top, Shape::box(z0, inner, z1, outer)));
    v.shapes.push_back(stripe(View::Front, Shape::box(inner, 0, outer, 60)));
    v.shapes.push_back(stripe(View::Rear, Shape::box(inner, 0, outer, 60)));
    return v;
}

// Flames licking back from the front wheel along the flank.
VinylArt flames(float z0, float y0, float length, float height) {
    VinylArt v;
    const int tongues = 5;
    // The outline starts low at z0, climbs through a tip and a notch for each tongue, and ends
    // high at z0. Heights only rise after the first tip, so the edge does not cross itself, which
    // the even-odd test in Shape::distance needs to fill it whole.
    std::vector<float> poly = {z0, y0 - height * 0.3f};
    for (int i = 0; i < tongues; ++i) {
        const float t = (i + 0.5f) / tongues;
        // Varies the lengths the same way on every run: (i * 37) % 7 is 0, 2, 4, 6, 1, so a length
        // of 70 gives reaches of 38.5, 49, 59.5, 70 and 43.75.
        const float reach = length * (0.55f + 0.45f * ((i * 37) % 7) / 6.0f);
        poly.push_back(z0 + reach);
        poly.push_back(y0 - height * 0.5f + t * height);
        // The notch after a tongue lies at 45% of its reach, halfway up to the next tip.
        poly.push_back(z0 + reach * 0.45f);
        poly.push_back(y0 - height * 0.5f + (t + 0.5f / tongues) * height);
    }
    poly.push_back(z0);
    poly.push_back(y0 + height * 0.55f);
    v.shapes.push_back(stripe(View::Side, Shape::polygon(poly)));
    return v;
}

// ---------------------------------------------------------------- model 0: GT
BodyShape gtBase() {
    BodyShape s;
    // Sections run from nose to tail with z, the first argument, rising. The tenth argument is 1
    // at -4 and 28, 0.45 at 50 and 0 elsewhere, while the two after it stay filled in throughout.
    // The eleventh, 51 over the front, is also the height gtParts gives the roof light, so change
    // them together.
    s.keys = {
        key(-91, 8, 27, 13, 17, 25, 19, 21, 20, 0, 51, 26),
        key(-86, 6, 34, 14, 23, 32, 25, 28, 27, 0, 51, 26),
        key(-72, 5, 37, 16, 29, 35.5f, 31, 31.5f, 32.5f, 0, 51, 26),
        key(-50, 5, 38, 17, 33, 36.5f, 34.5f, 33, 35.5f, 0, 51, 26),
        key(-24, 5, 38, 18, 35, 37, 36.5f, 33, 37.5f, 0, 51, 26),
        key(-4, 5, 38, 18, 36, 37, 37.5f, 33, 38, 1, 51, 26),
        key(28, 5, 38, 18.5f, 36.5f, 37, 38, 33, 39, 1, 50.5f, 25.5f),
        key(50, 5, 38.5f, 19, 37, 37, 38.5f, 32.5f, 39.5f, 0.45f, 50, 25),
        key(66, 6, 38, 19, 37, 36.5f, 38.5f, 32, 40, 0, 50, 25),
        key(82, 7, 37, 20, 37, 35, 38.5f, 30, 39.5f, 0, 50, 25),
        key(90, 10, 34, 21, 35, 32, 37, 27, 38, 0, 50, 25),
    };
    // z and radius lead each entry. The axles are 54 + 56 = 110 units apart, or 2.75 m.
    s.front = {-56, 13.5f, 10, 35.5f};
    s.rear = {54, 14, 10.5f, 35.5f};
    return s;
}

CarArt gtArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    f.push_back(front(Shape::box(0, 6.5f, 17, 16, 3), -83, Material::Chrome, Effect::Mesh, 1.6f));
    // Has to follow the mesh, as later features lie on top. A box starting at 0 straddles the
    // centre line, so 0 to 7 makes a plate 14 units, or 35 cm, wide.
    f.push_back(front(Shape::box(0, 10, 7, 13.5f), -84, Material::Plate, Effect::Fill, 0.25f));
    f.push_back(front(Shape::box(19, 18, 32, 23.5f, 2.4f), -72, Material::HeadLamp, Effect::Lamp));
    f.push_back(
        front(Shape::box(23, 8.5f, 31, 11.5f, 1), -80, Material::Amber, Effect::Fill, 0.1f));
    f.push_back(rear(Shape::box(14, 26, 34, 33, 2.5f), 80, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 15.5f, 8, 21), 86, Material::Plate, Effect::Fill, 0.2f));
    // A Fill amount shifts the face's own shade, here 0.05 darker.
    f.push_back(rear(Shape::box(0, 0, 31, 12), 82, Material::Trim, Effect::Fill, -0.05f));
    f.push_back(doorGap(-21, 7, -23, 35.5f));
    f.push_back(doorGap(23, 7, 25, 36));
    f.push_back(side(Shape::box(15, 29, 20, 30.6f, 0.6f), Material::Chrome));
    f.push_back(side(Shape::box(-39, 19, -31, 25, 1), Material::Trim, Effect::Slats, 1.4f));
    // An upright strip dividing the side glass. The box runs from below the glass to 60, above the
    // roof; the tag mask is what confines it to glass and pillar faces.
    f.push_back(side(Shape::box(7, 30, 11, 60), Material::Trim, Effect::Fill, 0,
                     kGlassTags | tagBit(kTagPillar)));
    // Shade ignores the material given here and multiplies the shade, so 1.2 draws a lighter line
    // along the bonnet.
    f.push_back(top(Shape::band(-88, 12, -28, 10, 0.45f), Material::Paint, Effect::Shade, 1.2f));
    if (body == 1) {
        // Slats and gaps are both Grille here, so shade alone tells them apart: 0.35 and up
        // against 0.1.
        f.push_back(top(Shape::box(-64, 0, -44, 9, 1.5f), Material::Grille, Effect::Slats, 1.2f));
        a.sill = Material::Trim;
    }
    return a;
}

void gtParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    // Mirrors are left out of the low-detail model.
    if (!low) doorMirrors(m, s, -20, 4.5f, Material::Paint);
    // The row of kExhaustLayout is the model number; the other parts functions use 1, 3, 7 and 8
    // the same way.
    exhausts(m, s, kExhaustLayout[0][0], kExhaustLayout[0][1], 2.6f, low);
    // The stock body gets neither of the two: kit 0 has the lip, kit 1 the wing and splitter
    // instead.
    if (body == 0) lipSpoiler(m, s, 78, 30, 3, Material::Paint);
    if (body == 1) {
        rearWing(m, 33, 70, 84, 47, 24, 38.5f, Material::Trim, low);
        frontSplitter(m, s, 3, 33, Material::Trim);
    }
    // The light points belong to the lamps gtArt paints: (25, 21) lies inside its head lamp box
    // and (26, 30) inside its tail lamp box. Move a lamp and its point together.
    setLightExtras(m, {25, 21, -88}, {26, 30, 90}, {0, 51, 12});
}

// --------------------------------------------------------- model 1: hatchback
BodyShape hatchBase() {
    BodyShape s;
    // The tenth argument stays at 1 as far back as z 68, where the GT's falls off after 28. The
    // eleventh, 58, returns as the roof light height in hatchParts.
    s.keys = {
        key(-79, 9, 27, 14, 20, 25, 22, 21, 23, 0, 58, 26),
        key(-75, 7, 32, 15, 25, 30.5f, 27, 27, 28.5f, 0, 58, 26),
        key(-62, 6, 34, 16, 30, 33, 32, 30, 33.5f, 0, 58, 26),
        key(-44, 6, 34.5f, 17, 33, 33.5f, 35, 30.5f, 36.5f, 0, 58, 26),
        key(-30, 6, 34.5f, 17.5f, 34, 33.5f, 36.5f, 30.5f, 37.5f, 0, 58, 26),
        key(-8, 6, 34.5f, 18, 35, 33.5f, 37, 30.5f, 38, 1, 58, 26.5f),
        key(50, 6, 34.5f, 18.5f, 36, 33.5f, 38, 30.5f, 39, 1, 57.5f, 26.5f),
        key(68, 7, 34.5f, 19, 36, 33, 38, 30, 39, 1, 56, 26),
        key(76, 9, 33.5f, 21, 35, 32, 37, 28, 38, 0, 50, 24),
        key(79, 12, 32, 22, 33, 30, 35, 26, 36, 0, 48, 22),
    };
    s.front = {-50, 12.5f, 9, 32};
    s.rear = {46, 12.5f, 9, 32};
    return s;
}

CarArt hatchArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    f.push_back(front(Shape::box(0, 15, 14, 22, 1.5f), -74, Material::Grille, Effect::Slats, 2.2f));
    f.push_back(front(Shape::box(0, 6, 24, 12, 2), -75, Material::Trim, Effect::Mesh, 1.8f));
    f.push_back(front(Shape::box(0, 8, 6.5f, 11), -76, Material::Plate, Effect::Fill, 0.2f));
    // The lamp starts at 15.5 and the slats end at 14, which leaves 1.5 units of body colour
    // between them.
    f.push_back(front(Shape::box(15.5f, 16, 30, 24, 3.5f), -68, Material::HeadLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(22, 24, 32, 40, 2.5f), 70, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 21, 7.5f, 26.5f), 74, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(rear(Shape::box(0, 0, 33, 16), 74, Material::Trim, Effect::Fill, 0.05f));
    f.push_back(doorGap(-27, 8, -29, 36.5f));
    f.push_back(doorGap(20, 8, 21, 37.5f));
    f.push_back(side(Shape::box(10, 30, 15, 31.5f, 0.6f), Material::Trim));
    f.push_back(side(Shape::box(17, 35, 21, 60), Material::Trim, Effect::Fill, 0,
                     kGlassTags | tagBit(kTagPillar)));
    // Repaints the rear of the side glass as bodywork. Fill keeps the shade worked out for glass,
    // and the faces keep their glass tags, so a vinyl made with stripe does not reach this area
    // even though its texels count as paint.
    f.push_back(side(Shape::box(56, 36, 80, 60), Material::Paint, Effect::Fill, 0,
                     kGlassTags));  // C pillar
    // Set for all three bodies, while gtArt does this for kit 1 alone.
    a.sill = Material::Trim;
    // Accent is not paint to vinylTexels, which wants paint on every body. The roof of kit 1
    // therefore keeps vinyls off the matching texels of the other bodies too.
    a.roof = body == 1 ? Material::Accent : Material::Paint;
    return a;
}

void hatchParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -24, 4, Material::Paint);
    exhausts(m, s, kExhaustLayout[1][0], kExhaustLayout[1][1], 3.2f, low);
    // The roof spoiler over the hatch, bigger on the kits.
    const float reach = body < 0 ? 4 : body == 0 ? 6 : 8;
    boxPart(m, {0, 55.5f, 62}, {24, 57.5f, 66 + reach},
            body == 1 ? Material::Trim : Material::Paint);
    if (body == 1) frontSplitter(m, s, 2, 30, Material::Trim);
    // (23, 20) and (27, 32) fall inside the head and tail lamp boxes of hatchArt.
    setLightExtras(m, {23, 20, -76}, {27, 32, 79}, {0, 58, 20});
}

// ------------------------------------------------------------ model 3: saloon
BodyShape saloonBase() {
    BodyShape s;
    // The sections end at -96 and 96, the range saloonArt has to span with anything meant to run
    // the full length. The eleventh argument starts at 57, the roof light height in saloonParts.
    s.keys = {
        key(-96, 8, 30, 14, 20, 28, 22, 24, 23, 0, 57, 28),
        key(-91, 6, 35, 15, 27, 34, 29, 30, 30, 0, 57, 28),
        key(-75, 6, 36.5f, 17, 32, 35.5f, 34, 32, 34.5f, 0, 57, 28),
        key(-50, 6, 37, 18, 34.5f, 36, 36, 32.5f, 36.5f, 0, 57, 28),
        key(-30, 6, 37, 18, 35.5f, 36, 37, 32.5f, 37.5f, 0, 57, 28),
        key(-6, 6, 37, 18.5f, 36, 36, 37.5f, 32.5f, 38, 1, 57, 28),
        key(34, 6, 37, 18.5f, 36.5f, 36, 38, 32.5f, 38.5f, 1, 56.5f, 27.5f),
        key(56, 6, 37, 19, 37, 36, 38.5f, 32, 39, 0, 55, 27),
        key(80, 7, 36.5f, 20, 37, 35.5f, 38.5f, 31, 39, 0, 54, 26),
        key(96, 10, 34, 21, 35.5f, 32.5f, 37, 28, 37.5f, 0, 54, 26),
    };
    s.front = {-60, 13.5f, 10, 34.5f};
    s.rear = {58, 13.5f, 10, 34.5f};
    return s;
}

CarArt saloonArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    // A tall chrome-framed grille between slim lamps.
    f.push_back(front(Shape::box(0, 14, 10, 25, 2), -88, Material::Chrome, Effect::Fill, 0.1f));
    // Laid over the chrome box and smaller than it, so 1.5 units of chrome remain at the side and
    // 1 above and below as the frame.
    f.push_back(
        front(Shape::box(0, 15, 8.5f, 24, 1.5f), -88, Material::Chrome, Effect::Slats, 1.6f));
    f.push_back(front(Shape::box(12, 19, 31, 25, 2), -80, Material::HeadLamp, Effect::Lamp));
    f.push_back(front(Shape::box(0, 6, 28, 11, 2), -86, Material::Trim, Effect::Mesh, 2));
    f.push_back(front(Shape::box(0, 7, 7, 10.5f), -88, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(rear(Shape::box(16, 27, 33.5f, 33.5f, 1.5f), 82, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 28, 14, 32, 0.5f), 88, Material::Chrome, Effect::Fill));
    f.push_back(rear(Shape::box(0, 17, 8, 23), 88, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(rear(Shape::box(0, 0, 32, 12), 84, Material::Trim, Effect::Fill, 0.05f));
    // Three gaps make two doors a side. The handles further down stop short of the gap behind
    // them: one ends at -1 ahead of the gap at 6, the other at 31 ahead of the one at 36.
    f.push_back(doorGap(-28, 8, -30, 37));
    f.push_back(doorGap(6, 8, 6, 37.5f));
    f.push_back(doorGap(36, 8, 38, 38));
    f.push_back(side(Shape::box(-6, 30.5f, -1, 32, 0.6f), Material::Chrome));
    f.push_back(side(Shape::box(26, 30.5f, 31, 32, 0.6f), Material::Chrome));
    // Runs past both ends of the car, so the line never stops short of the nose or tail.
    f.push_back(side(Shape::box(-100, 33, 100, 34, 0.3f), Material::Chrome));  // belt moulding
    f.push_back(side(Shape::box(4, 36, 8, 60), Material::Trim, Effect::Fill, 0,
                     kGlassTags | tagBit(kTagPillar)));
    // Works like the hatchback's C pillar but sits further forward, from z 34 to 60.
    f.push_back(side(Shape::box(34, 36, 60, 60), Material::Paint, Effect::Fill, 0,
                     kGlassTags));  // C pillar
    if (body == 1) a.sill = Material::Trim;
    return a;
}

void saloonParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -26, 4.5f, Material::Paint);
    exhausts(m, s, kExhaustLayout[3][0], kExhaustLayout[3][1], 2.6f, low);
    // The stock body has no lip; kit 1 changes both its size and its material.
    if (body >= 0)
        lipSpoiler(m, s, 86, 29, body == 0 ? 2 : 3.5f,
                   body == 1 ? Material::Trim : Material::Paint);
    if (body == 1) frontSplitter(m, s, 2.5f, 32, Material::Trim);
    // (22, 22) and (26, 30) fall inside the lamp boxes of saloonArt.
    setLightExtras(m, {22, 22, -89}, {26, 30, 95}, {0, 57, 14});
}

// ------------------------------------------------------- model 7: muscle car
BodyShape muscleBase() {
    BodyShape s;
    // The tenth argument is 1 at just two sections, 0 and 26, the latter 8 units short of the
    // saloon's last. The eleventh starts at 53, the roof light height in muscleParts.
    s.keys = {
        key(-96, 7, 33, 17, 26, 32, 28, 29, 28.5f, 0, 53, 27),
        key(-93, 6, 36, 18, 31, 35, 33, 32, 33.5f, 0, 53, 27),
        key(-70, 6, 37, 18.5f, 33, 36, 35, 32.5f, 36, 0, 53, 27),
        key(-40, 6, 37.5f, 18.5f, 34, 36.5f, 36, 33, 37, 0, 53, 27),
        key(-22, 6, 37.5f, 18.5f, 34.5f, 36.5f, 36.5f, 33, 37.5f, 0, 53, 27),
        key(0, 6, 37.5f, 19, 35, 36.5f, 37, 33, 38, 1, 53, 27),
        key(26, 6, 38, 19, 36, 37, 38, 33, 39, 1, 52.5f, 26.5f),
        key(58, 6, 38.5f, 20, 37.5f, 37.5f, 39.5f, 33, 40, 0, 52, 26),
        key(84, 7, 38, 21, 37, 37, 39, 32.5f, 39.5f, 0, 52, 26),
        key(96, 9, 36, 22, 35.5f, 35, 37.5f, 31, 38, 0, 52, 26),
    };
    s.front = {-58, 13.5f, 10.5f, 35};
    // The larger radius also lifts the axle, since wheels are drawn with their centre one radius
    // above y = 0: 14 here against 13.5 in front.
    s.rear = {60, 14, 12, 35.5f};
    return s;
}

CarArt muscleArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    // A full-width black grille holding two round lamps a side.
    f.push_back(front(Shape::box(0, 17, 33, 30, 1.5f), -92, Material::Grille, Effect::Mesh, 1.8f));
    // Equal width and height make a circle of radius 3.5, for which the ellipse distance is exact.
    // Its centre is deeper than the 3.2 where a lamp's core reaches full brightness; the inner
    // lamp, radius 3, gets to 0.9 of the core term. Folding x turns the pair into four lamps.
    f.push_back(
        front(Shape::ellipse(20.5f, 19.5f, 27.5f, 26.5f), -92, Material::HeadLamp, Effect::Lamp));
    f.push_back(front(Shape::ellipse(12, 20, 18, 26), -92, Material::HeadLamp, Effect::Lamp));
    f.push_back(front(Shape::box(0, 8, 35, 15, 1), -92, Material::Chrome, Effect::Fill, 0.1f));
    f.push_back(front(Shape::box(0, 9, 7, 13.5f), -93, Material::Plate, Effect::Fill, 0.2f));
    // The dark panel behind the tail lamps. It starts at 3, leaving 6 units of body colour in the
    // middle, and shows through between the two lamps from 15 to 18.
    f.push_back(rear(Shape::box(3, 25, 35, 33, 1), 88, Material::Grille, Effect::Fill));
    f.push_back(rear(Shape::box(5, 26, 15, 32, 1), 88, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(18, 26, 33.5f, 32, 1), 88, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 11, 36, 16, 0.8f), 88, Material::Chrome, Effect::Fill));
    f.push_back(rear(Shape::box(0, 17, 7.5f, 23), 90, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(doorGap(-18, 8, -20, 37));
    f.push_back(doorGap(30, 8, 32, 38));
    f.push_back(side(Shape::box(22, 30, 27, 31.5f, 0.6f), Material::Chrome));
    // Slats turn these texels into Trim and Grille, so vinyls break off here, the side stripe of
    // muscleDesign among them.
    f.push_back(side(Shape::box(38, 20, 46, 30, 1), Material::Trim, Effect::Slats,
                     1.6f));  // scoop on the haunch
    // Longer than the car at both ends, like the saloon's moulding.
    f.push_back(side(Shape::box(-100, 7, 100, 9, 0.5f), Material::Chrome, Effect::Fill));  // rocker
    f.push_back(side(Shape::box(24, 38, 28, 60), Material::Trim, Effect::Fill, 0,
                     kGlassTags | tagBit(kTagPillar)));
    if (body == 1) a.sill = Material::Trim;
    return a;
}

void muscleParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -16, 4.5f, Material::Chrome);
    exhausts(m, s, kExhaustLayout[7][0], kExhaustLayout[7][1], 3, low);
    // The bonnet scoop, taller on the kits.
    const float h = body < 0 ? 3 : body == 0 ? 4.5f : 6;
    // Half of a wedge with its inner corners on the centre plane at x = 0. It is 0.5 high in front
    // at z -62 and rises towards z -36, where the outer edge is h high and the centre 0.5 more: on
    // kit 1 the tops are at 43 and 43.5. Both rings list their corners in the same order, which
    // has to stay so for them to match up.
    const std::vector<V3> f = {{0, 36, -62}, {9, 36, -62}, {9, 36.5f, -62}, {0, 36.5f, -62}};
    const std::vector<V3> b = {{0, 37, -36}, {9, 37, -36}, {8, 37 + h, -36}, {0, 37.5f + h, -36}};
    prismPart(m, f, b, body == 1 ? Material::Trim : Material::Paint, true, true);
    // Fitted to the stock body too, at 2.5; both kits use 4, and kit 1 differs from kit 0 in
    // material alone.
    lipSpoiler(m, s, 84, 30, body < 0 ? 2.5f : 4, body == 1 ? Material::Trim : Material::Paint);
    // (24, 23) is the exact centre of the outer head lamp; the tail point (12, 29) lies in the
    // inner of the two tail lamps.
    setLightExtras(m, {24, 23, -95}, {12, 29, 96}, {0, 53, 14});
}

// ------------------------------------------------------------- model 8: coupe
BodyShape coupeBase() {
    BodyShape s;
    // The eleventh argument starts at 51, the roof light height in coupeParts. The tenth is 1 at
    // -8 and 22 only.
    s.keys = {
        key(-89, 6, 29, 11, 16, 27, 18, 22, 19, 0, 51, 25),
        key(-84, 5, 35, 12, 22, 33.5f, 24, 29, 25, 0, 51, 25),
        key(-68, 5, 37, 14, 28, 35.5f, 30, 32, 30.5f, 0, 51, 25),
        key(-46, 5, 37.5f, 15, 31.5f, 36, 33.5f, 32.5f, 33.5f, 0, 51, 25),
        key(-30, 5, 37.5f, 16, 33, 36, 35, 32.5f, 35, 0, 51, 25),
        key(-8, 5, 37.5f, 16.5f, 34, 36, 36, 32.5f, 36.5f, 1, 51, 25),
        key(22, 5, 37.5f, 17, 35, 36, 37, 32.5f, 37.5f, 1, 50.5f, 24.5f),
        key(54, 5, 38, 17.5f, 36, 36.5f, 38, 32, 38.5f, 0, 50, 24),
        key(78, 6, 37.5f, 18.5f, 37, 36, 39, 31, 39.5f, 0, 50, 24),
        key(88, 9, 35, 20, 36, 33.5f, 38.5f, 28, 39, 0, 50, 24),
    };
    s.front = {-56, 13.5f, 10, 35};
    s.rear = {53, 14, 11, 35};
    return s;
}

CarArt coupeArt(int body, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    // Angular lamps swept back, a low mouth with a centre bar.
    f.push_back(front(Shape::polygon({13, 19, 31, 17, 33, 22, 18, 23}), -70, Material::HeadLamp,
                      Effect::Lamp));
    f.push_back(front(Shape::box(0, 5, 26, 13, 3), -82, Material::Grille, Effect::Mesh, 1.5f));
    // Has to follow the mouth's mesh to show. Fill starts from the shade the mesh left, so over
    // its dark cells the bar gets 0.15 + 0.1 = 0.25.
    f.push_back(front(Shape::box(0, 9, 26, 10, 0.3f), -82, Material::Paint, Effect::Fill, 0.1f));
    f.push_back(front(Shape::box(0, 14.5f, 6.5f, 17.5f), -85, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(rear(Shape::polygon({10, 30, 34, 31, 33, 35, 14, 34.5f}), 80, Material::TailLamp,
                     Effect::Lamp));
    // Meets the lamps above at |x| = 10. The bar is 2.5 high, so its depth never exceeds 1.25 and
    // it has almost no bright core.
    f.push_back(
        rear(Shape::box(0, 31, 10, 33.5f), 84, Material::TailLamp, Effect::Lamp));  // light bar
    f.push_back(rear(Shape::box(0, 19, 7.5f, 24.5f), 84, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(rear(Shape::box(0, 0, 30, 13), 80, Material::Trim, Effect::Fill, 0.05f));
    f.push_back(doorGap(-26, 7, -28, 35));
    f.push_back(doorGap(20, 7, 22, 37));
    f.push_back(side(Shape::box(12, 30, 17, 31.5f, 0.6f), Material::Trim));
    // Begins at z -42, just behind the front wheel, whose rear edge is at -56 + 13.5 = -42.5, and
    // narrows from 4 units high to 2.
    f.push_back(side(Shape::polygon({-42, 16, -30, 20, -30, 22, -42, 20}), Material::Trim,
                     Effect::Fill));  // fender blade
    f.push_back(side(Shape::box(14, 34, 18, 60), Material::Trim, Effect::Fill, 0,
                     kGlassTags | tagBit(kTagPillar)));
    // As with the hatchback's accent roof, trim on kit 1 keeps vinyls off the matching texels of
    // all bodies.
    a.roof = body == 1 ? Material::Trim : Material::Paint;
    if (body >= 0) a.sill = Material::Trim;
    return a;
}

void coupeParts(HalfMesh& m, int body, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -24, 4.5f, body == 1 ? Material::Trim : Material::Paint);
    exhausts(m, s, kExhaustLayout[8][0], kExhaustLayout[8][1], 3.4f, low);
    // Same split as the GT: a lip for kit 0, wing and splitter for kit 1, nothing for the stock
    // body.
    if (body == 0) lipSpoiler(m, s, 76, 30, 3, Material::Paint);
    if (body == 1) {
        rearWing(m, 32, 66, 80, 46, 20, 39, Material::Trim, low);
        frontSplitter(m, s, 3, 32, Material::Trim);
    }
    // (24, 20) and (24, 32) fall inside the lamp polygons of coupeArt, so they have to follow any
    // change to those outlines.
    setLightExtras(m, {24, 20, -82}, {24, 32, 88}, {0, 51, 8});
}

}  // namespace

CarDesign gtDesign() {
    CarDesign d;
    d.model = "Stallard";
    // Each call builds the stock sections afresh and hands them to kitShape, so one body's changes
    // cannot leak into the next.
    d.shape = [](int body) { return kitShape(gtBase(), body); };
    d.art = gtArt;
    d.parts = gtParts;
    d.accent = {0.8f, 0.1f, 0.08f};
    return d;
}

CarDesign hatchbackDesign() {
    CarDesign d;
    d.model = "Kestrel";
    d.shape = [](int body) { return kitShape(hatchBase(), body); };
    d.art = hatchArt;
    d.parts = hatchParts;
    // The range -80 to 80 just covers the car, whose sections end at -79 and 79.
    d.vinyls = {twinStripes(-80, 80, 3, 8)};
    d.accent = {0.1f, 0.1f, 0.11f};
    return d;
}

CarDesign saloonDesign() {
    CarDesign d;
    // With accent and vinyls left alone, the car takes the default grey accent and gets no vinyl
    // masks.
    d.model = "Magnate";
    d.shape = [](int body) { return kitShape(saloonBase(), body); };
    d.art = saloonArt;
    d.parts = saloonParts;
    return d;
}

CarDesign muscleDesign() {
    CarDesign d;
    d.model = "Bruiser";
    d.shape = [](int body) { return kitShape(muscleBase(), body); };
    d.art = muscleArt;
    d.parts = muscleParts;
    VinylArt side;
    // A stripe 3 units high: the upper edge is listed towards the tail, the lower edge back to the
    // nose. It climbs gently from 24-27 at the nose to about 26-29 near z 40, then drops to 21-24
    // over the rear wheel.
    side.shapes.push_back(stripe(View::Side, Shape::polygon({-96, 27, 40, 29, 52, 24, 96, 24, 96,
                                                             21, 50, 21, 38, 26, -96, 24})));
    VinylArt fullStripes = twinStripes(-100, 100, 3.5f, 9.5f);
    VinylArt bonnet;
    // Two boxes, mirrored by the fold in x, make four stripes. They end at z -24, ahead of the
    // cabin.
    bonnet.shapes.push_back(stripe(View::Top, Shape::box(-100, 2, -24, 6)));
    bonnet.shapes.push_back(stripe(View::Top, Shape::box(-100, 9, -24, 13)));
    // List order sets the file numbers, bonnet being _v1 and the flames _v4, so reordering
    // renumbers the masks. The flames start at z -74, ahead of the front wheel's edge at -71.5,
    // and the longest tongue ends at -4.
    d.vinyls = {bonnet, side, fullStripes, flames(-74, 24, 70, 16)};
    d.accent = {0.08f, 0.08f, 0.09f};
    return d;
}

CarDesign coupeDesign() {
    CarDesign d;
    d.model = "Zenith";
    d.shape = [](int body) { return kitShape(coupeBase(), body); };
    d.art = coupeArt;
    d.parts = coupeParts;
    VinylArt slashes;
    // Three parallel bands 7 units apart along z, each leaning back 10 over a rise of 24. Measured
    // across the bands that is about 6.5 between centres, which leaves 2.9 clear between bands 3.6
    // wide.
    for (int i = 0; i < 3; ++i)
        slashes.shapes.push_back(
            stripe(View::Side, Shape::band(30 + 7 * i, 10, 40 + 7 * i, 34, 1.8f)));
    VinylArt tribal;
    // The upper zigzag is listed towards the tail and the lower one back. They stay 4 units apart
    // at z -20, 0 and 20 and meet in a point at either end, so moving a vertex means moving its
    // partner.
    tribal.shapes.push_back(
        stripe(View::Side, Shape::polygon({-50, 30, -20, 26, 0,  31, 20, 24, 44,  30,
                                           60,  22, 40,  26, 20, 20, 0,  27, -20, 22})));
    VinylArt sweep;
    // 4 units high from the nose to z 60, dipping to 10-14 at z 0, then narrowing to 3 as it rises
    // to 27-30 at the tail.
    sweep.shapes.push_back(stripe(View::Side, Shape::polygon({-84, 18, 0, 14, 60, 26, 88, 30, 88,
                                                              27, 60, 22, 0, 10, -84, 14})));
    d.vinyls = {slashes, tribal, twinStripes(-90, 90, 2.5f, 6.5f), sweep};
    return d;
}

}  // namespace vehicle
