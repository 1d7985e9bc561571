/*
 * Turns a list of traffic vehicle names into model and texture files. design maps a name to a body
 * profile, a paint colour and two deferred steps, one adding painted features and one adding solid
 * parts; trafficFiles builds the body, runs both steps and bakes the result. The features and the
 * geometry meet only in the bake, so the mesh and the art list must both be complete before it.
 * Along z the front of a vehicle is negative, and the parts are written for the +x side, starting
 * at x = 0 where they cross the middle.
 */
#include "tools/gen/TrafficDesigns.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/ObjWriter.h"
#include "tools/TextureWriter.h"
#include "tools/gen/CarCatalogue.h"

namespace vehicle {

namespace {

// What design hands to trafficFiles. The two functions run after design has returned, so they hold
// copies of what they need and no references to its locals. Either may be left empty, as the
// caller tests them before the call. The light position is read only when roofLights is set, which
// is why the plain vans can carry one without effect.
struct TrafficDesign {
    BodyShape shape;
    std::function<void(CarArt&)> art;
    std::function<void(HalfMesh&, const BodyShape&)> parts;
    std::string paint;
    Rgb accent{0.8f, 0.8f, 0.82f};
    bool roofLights = false;
    V3 light;  // the right roof light (+x); its twin is the left one
};

// A plain four-door body of the given size; roof from z0 to z1.
BodyShape saloon(float length, float w, float roof, float bonnet, float boot) {
    const float h = length / 2;
    BodyShape s;
    const float belt = roof * 0.63f, deck = belt + 1.5f;
    // The keys run from front to rear. For the sedan (length 184, bonnet 56, boot 34) they stand
    // at z -92, -87, -64, -36, -16, 38, 58, 87 and 92. The 0 and 1 column is the cabin: 0 up to
    // -36, 1 from -16 to 38 and 0 again from 58, so the two screens slope over 20 units each. The
    // order holds while bonnet + boot + 40 stays below the length and the boot is longer than 5.
    s.keys = {
        key(-h, 9, w - 6, 15, belt - 14, w - 8, belt - 12, w - 12, belt - 11, 0, roof, w - 9),
        key(-h + 5, 7, w - 1, 16, belt - 7, w - 2, belt - 5, w - 6, belt - 4, 0, roof, w - 9),
        key(-h + bonnet * 0.5f, 7, w, 18, belt - 1.5f, w - 0.5f, deck - 1.5f, w - 4.5f, deck - 1, 0,
            roof, w - 9),
        key(-h + bonnet, 7, w, 18.5f, belt, w - 0.5f, deck, w - 4.5f, deck + 1, 0, roof, w - 9),
        key(-h + bonnet + 20, 7, w, 19, belt + 0.5f, w - 0.5f, deck + 0.5f, w - 4.5f, deck + 1.5f,
            1, roof, w - 9),
        key(h - boot - 20, 7, w, 19.5f, belt + 1, w - 0.5f, deck + 1, w - 4.5f, deck + 2, 1,
            roof - 0.5f, w - 9.5f),
        key(h - boot, 7, w, 20, belt + 1, w - 0.5f, deck + 1, w - 5, deck + 2, 0, roof - 2, w - 10),
        key(h - 5, 8, w - 1, 21, belt, w - 2, deck, w - 6, deck + 1, 0, roof - 2, w - 10),
        key(h, 11, w - 4, 22, belt - 2, w - 5, deck - 2, w - 9, deck - 1, 0, roof - 2, w - 10),
    };
    return s;
}

// A tall box on wheels: vans, buses, lorries. cab: the length of the sloped front.
BodyShape boxBody(float length, float w, float roof, float nose, float cab, float bottom) {
    const float h = length / 2;
    BodyShape s;
    // The belt grows with the roof but stops at 48: the van's 88 gives 39.6, while the bus's 124
    // would give 55.8 and is held at 48. This keeps the lower panel of the tallest bodies from
    // rising with the roof.
    const float belt = std::min(roof * 0.45f, 48.0f);
    // The nose must be longer than 4 for its key to fall behind the second one. The bus (length
    // 440, nose 7, cab 5) gets keys at z -220, -216, -213, -208, 214, 219 and 220, so its front is
    // almost upright; the van's nose of 30 and cab of 26 spread the same slope over 56 units.
    s.keys = {
        key(-h, bottom + 2, w - 4, 18, belt - 10, w - 5, belt - 8, w - 8, belt - 7, 0, roof, w - 3),
        key(-h + 4, bottom, w - 1, 19, belt - 4, w - 1.5f, belt - 2, w - 4, belt - 1, 0, roof,
            w - 3),
        key(-h + nose, bottom, w, 20, belt, w - 0.5f, belt + 1, w - 2, belt + 2, 0, roof, w - 3),
        key(-h + nose + cab, bottom, w, 20, belt + 1, w - 0.5f, belt + 2, w - 1.5f, belt + 3, 1,
            roof, w - 2),
        key(h - 6, bottom, w, 20, belt + 1, w - 0.5f, belt + 2, w - 1.5f, belt + 3, 1, roof, w - 2),
        key(h - 1, bottom + 1, w - 1, 20, belt + 1, w - 1.5f, belt + 2, w - 2.5f, belt + 3, 0.98f,
            roof - 1, w - 3),
        key(h, bottom + 2, w - 2, 20, belt, w - 2.5f, belt + 1, w - 3.5f, belt + 2, 0.96f, roof - 2,
            w - 4),
    };
    return s;
}

// Both axles share one radius, width and x; only z differs. The branches of design that shape a
// local body must call this before copying it into the design, since the wheels are later built
// from the design's own shape.
void wheelsAt(BodyShape& s, float zf, float zr, float r, float x, float width = 9) {
    s.front = {zf, r, width, x};
    s.rear = {zr, r, width, x};
}

// Paints the grille, lamp and number plate from the foremost key, so the z limits move with the
// body's length: for the sedan at z -92 they are -86, -82 and -88. The grille ends 2 units short
// of the lamp's inner edge, so lampX0 must be above 2 for it to have any width.
void commonFront(CarArt& a, const BodyShape& s, float lampY, float lampX0, float lampX1,
                 Material grille) {
    const float z = s.keys.front().z;
    a.features.push_back(front(Shape::box(0, lampY - 8, lampX0 - 2, lampY + 3, 1.5f), z + 6, grille,
                               Effect::Slats, 2));
    a.features.push_back(front(Shape::box(lampX0, lampY - 3, lampX1, lampY + 3, 1.8f), z + 10,
                               Material::HeadLamp, Effect::Lamp));
    a.features.push_back(
        front(Shape::box(0, 8, 7, 11.5f), z + 4, Material::Plate, Effect::Fill, 0.2f));
}

// The counterpart for the tail, measured back from the last key. lampY is the middle of the lamp
// and h its full height, so the van's 34 and 14 give a lamp from 27 to 41. The plate hangs from
// lampY, not from the ground, and so rises with the lamps.
void commonRear(CarArt& a, const BodyShape& s, float lampY, float lampX0, float lampX1,
                float h = 7) {
    const float z = s.keys.back().z;
    a.features.push_back(rear(Shape::box(lampX0, lampY - h / 2, lampX1, lampY + h / 2, 1.5f),
                              z - 10, Material::TailLamp, Effect::Lamp));
    a.features.push_back(rear(Shape::box(0, lampY - 12, 8, lampY - 6.5f), z - 4, Material::Plate,
                              Effect::Fill, 0.2f));
}

// A vertical strip centred on z. Its upper limit of 200 is far above the roofs of the cars that
// use it, the tallest being 68, so the strip reaches the roof whatever the body's height. The tag
// mask names the glass and pillar faces.
void pillars(CarArt& a, float z, float width) {
    a.features.push_back(side(Shape::box(z - width / 2, 30, z + width / 2, 200), Material::Trim,
                              Effect::Fill, 0, kGlassTags | tagBit(kTagPillar)));
}

// Each branch sets the shape first and then captures a copy of it for the art, so later edits to
// the shape would not reach the painted features. Features are laid in the order they are pushed,
// later ones on top. The name is not checked: one that matches no branch falls through to the car
// transporter at the end.
TrafficDesign design(const std::string& name) {
    TrafficDesign d;
    if (name == "sedan" || name == "sedan_b" || name == "taxi") {
        d.shape = saloon(184, 35.5f, 57, 56, 34);
        wheelsAt(d.shape, -58, 56, 13, 33);
        d.paint = name == "sedan" ? "#99a" : name == "sedan_b" ? "#254" : "#fc1";
        d.art = [name, s = d.shape](CarArt& a) {
            commonFront(a, s, 24, 15, 31, Material::Chrome);
            commonRear(a, s, 30, 18, 33);
            pillars(a, 0, 4);
            a.features.push_back(doorGap(-32, 8, -33, 37));
            a.features.push_back(doorGap(0, 8, 0, 38));
            a.features.push_back(doorGap(32, 8, 33, 38));
            if (name == "taxi") {
                // A chequered band along the doors.
                for (int i = 0; i < 16; ++i)
                    for (int j = 0; j < 2; ++j)
                        if ((i + j) % 2 == 0)
                            a.features.push_back(
                                side(Shape::box(-48 + 6 * i, 24 + 3 * j, -42 + 6 * i, 27 + 3 * j),
                                     Material::Trim, Effect::Fill));
            }
        };
        d.parts = [name](HalfMesh& m, const BodyShape&) {
            if (name == "taxi") {
                boxPart(m, {0, 56, -6}, {11, 63, 8}, Material::Plate);
                boxPart(m, {0, 56, -6.5f}, {11.5f, 57, 8.5f}, Material::Trim);
            }
            setLightExtras(m, {24, 24, -90}, {26, 30, 92}, {0, 57, 0});
        };
        return d;
    }
    if (name == "hatch" || name == "hatch_b") {
        BodyShape s = saloon(160, 33.5f, 58, 42, 0);
        // A boot of 0 leaves key 6 at z 80, behind key 7 at 75, so it is moved to 72 to keep the
        // keys in order from front to rear. Its cabin value of 0.9 instead of 0 carries the cabin
        // almost to the tail, which makes the hatchback's outline.
        s.keys[5].z = 60, s.keys[6].z = 72, s.keys[6].cabin = 0.9f;
        s.keys[6].roof = 55;
        wheelsAt(s, -50, 48, 12.5f, 31);
        d.shape = s;
        d.paint = name == "hatch" ? "#c22" : "#6ad";
        d.art = [s](CarArt& a) {
            commonFront(a, s, 23, 14, 29, Material::Grille);
            commonRear(a, s, 36, 22, 31, 12);
            pillars(a, 8, 4);
            a.features.push_back(doorGap(-26, 8, -27, 37));
            a.features.push_back(doorGap(20, 8, 20, 38));
            a.features.push_back(rear(Shape::box(0, 0, 34, 16), 70, Material::Trim, Effect::Fill));
        };
        d.parts = [](HalfMesh& m, const BodyShape&) {
            setLightExtras(m, {22, 23, -78}, {27, 36, 80}, {0, 58, 10});
        };
        return d;
    }
    if (name == "taxi_b") {
        // A tall black cab with a big lit roof sign.
        BodyShape s = saloon(180, 35, 68, 46, 20);
        wheelsAt(s, -56, 56, 13.5f, 32.5f);
        d.shape = s;
        d.paint = "#181818";
        d.art = [s](CarArt& a) {
            commonFront(a, s, 26, 14, 28, Material::Chrome);
            a.features.push_back(
                front(Shape::ellipse(13, 21, 27, 33), -78, Material::HeadLamp, Effect::Lamp));
            commonRear(a, s, 33, 20, 32);
            pillars(a, 4, 5);
            a.features.push_back(doorGap(-30, 8, -31, 42));
            a.features.push_back(doorGap(6, 8, 6, 43));
        };
        d.parts = [](HalfMesh& m, const BodyShape&) {
            boxPart(m, {0, 67, -4}, {10, 73, 6}, Material::Amber);
            setLightExtras(m, {20, 27, -90}, {26, 33, 90}, {0, 68, 0});
        };
        return d;
    }
    if (name == "van" || name == "van_b" || name == "ambulance") {
        BodyShape s = boxBody(204, 38, name == "ambulance" ? 98 : 88, 30, 26, 10);
        wheelsAt(s, -64, 62, 14, 35, 10);
        d.shape = s;
        d.paint = name == "van" ? "#eee" : name == "van_b" ? "#236" : "#f5f5f2";
        d.accent = name == "ambulance" ? Rgb{0.85f, 0.08f, 0.05f} : Rgb{0.95f, 0.6f, 0.05f};
        d.art = [name, s](CarArt& a) {
            commonFront(a, s, 30, 17, 32, Material::Grille);
            commonRear(a, s, 34, 28, 35, 14);
            a.features.push_back(
                rear(Shape::box(0, 12, 0.8f, 86), 90, Material::Trim, Effect::Fill));  // doors
            // Paints over the glass from z -58 to the tail. The limits of 120 and 200 lie beyond
            // the body's end at 102 and its roof, at most 98, so no strip of window is left at the
            // edges.
            a.features.push_back(
                side(Shape::box(-58, 40, 120, 200), Material::Paint, Effect::Fill, 0, kGlassTags));
            a.features.push_back(doorGap(-34, 12, -35, 50));
            a.features.push_back(doorGap(-8, 12, -8, 84));
            if (name != "van") {
                a.features.push_back(
                    side(Shape::box(-110, 30, 110, 40), Material::Accent, Effect::Fill));
                a.features.push_back(
                    rear(Shape::box(0, 30, 40, 40), 90, Material::Accent, Effect::Fill));
            }
            if (name == "ambulance") {
                // With the next feature this makes a cross on the side: one bar 18 long and 6
                // high, the other 6 long and 18 high, both centred on z 19 and height 53. Moving
                // one means moving both.
                a.features.push_back(
                    side(Shape::box(10, 50, 28, 56), Material::Accent, Effect::Fill));
                a.features.push_back(
                    side(Shape::box(16, 44, 22, 62), Material::Accent, Effect::Fill));
            }
        };
        d.parts = [name](HalfMesh& m, const BodyShape& s) {
            // The mirrors on their arms are the widest point (the contacts' box).
            doorMirrors(m, s, -44, 6, Material::Trim);
            boxPart(m, {0, 8, -104}, {36, 20, -100}, Material::Trim);
            if (name == "ambulance") {
                boxPart(m, {0, 98, -60}, {30, 101, -52}, Material::Trim);
                boxPart(m, {18, 101, -59}, {28, 105, -53}, Material::TailLamp);
            }
            setLightExtras(m, {25, 30, -103}, {32, 34, 103}, {0, 88, 0});
        };
        d.roofLights = name == "ambulance";
        // The middle of the top of the red box on the roof: x 18 to 28 gives 23, z -59 to -53
        // gives -56, and the top is at 105. It must be changed together with that box.
        d.light = {23, 105, -56};
        return d;
    }
    if (name == "pickup" || name == "pickup_b") {
        BodyShape s = boxBody(212, 38, 72, 44, 22, 11);
        // The cab ends behind the doors; the bed is a low deck.
        s.keys[4].z = 4, s.keys[4].cabin = 1;
        // The cab's back wall: the cabin falls from 1 at z 4 to 0 at z 8, so it is nearly upright.
        // Inserting at index 5 pushes the two tail keys to 6 and 7, which is why the loop that
        // flattens the bed starts at 6.
        s.keys.insert(s.keys.begin() + 5, key(8, 11, 38, 20, 43, 37.5f, 45, 36, 44, 0, 70, 35));
        for (size_t i = 6; i < s.keys.size(); ++i) s.keys[i].cabin = 0, s.keys[i].top = 44;
        wheelsAt(s, -66, 66, 15, 35, 10.5f);
        d.shape = s;
        d.paint = name == "pickup" ? "#b22" : "#444";
        d.art = [s](CarArt& a) {
            commonFront(a, s, 32, 18, 33, Material::Chrome);
            commonRear(a, s, 38, 30, 36, 10);
            a.features.push_back(
                top(Shape::box(12, 0, 104, 34, 1), Material::Trim, Effect::Shade, 0.35f));
            a.features.push_back(doorGap(-22, 12, -23, 46));
            a.features.push_back(
                side(Shape::box(-6, 40, 6, 200), Material::Trim, Effect::Fill, 0, kGlassTags));
        };
        d.parts = [](HalfMesh& m, const BodyShape& s) {
            doorMirrors(m, s, -30, 6, Material::Chrome);  // the widest point
            boxPart(m, {0, 8, -108}, {34, 22, -104}, Material::Chrome);
            // The bed's walls and tailgate over its floor.
            boxPart(m, {34, 44, 8}, {38, 53, 104}, Material::Paint);
            boxPart(m, {0, 44, 101}, {38, 53, 105}, Material::Paint);
            boxPart(m, {0, 44, 8}, {38, 53, 12}, Material::Paint);
            setLightExtras(m, {26, 32, -106}, {33, 38, 106}, {0, 72, -10});
        };
        return d;
    }
    if (name == "bus") {
        BodyShape s = boxBody(440, 50, 124, 7, 5, 14);
        wheelsAt(s, -150, 130, 20, 46, 12);
        s.archGap = 4;
        d.shape = s;
        d.paint = "#1a8";
        d.accent = {0.95f, 0.95f, 0.9f};
        d.art = [s](CarArt& a) {
            a.features.push_back(
                front(Shape::box(0, 48, 46, 118, 3), -214, Material::Glass, Effect::Fill));
            a.features.push_back(
                front(Shape::box(28, 26, 44, 34, 2), -214, Material::HeadLamp, Effect::Lamp));
            a.features.push_back(
                front(Shape::box(0, 104, 40, 116, 1), -214, Material::Amber, Effect::Fill, 0.1f));
            // The windows are one long strip of glass, cut up afterwards by the eight posts, so
            // the strip must be pushed before them. The mask ~0u sets every tag bit, so the strip
            // is not limited to glass faces. The posts are 4 wide and 48 apart, the first starting
            // at z -176 and the last at 160.
            a.features.push_back(
                side(Shape::box(-210, 58, 214, 112), Material::Glass, Effect::Fill, 0, ~0u));
            for (int i = 0; i < 8; ++i)
                a.features.push_back(side(Shape::box(-176 + 48 * i, 58, -172 + 48 * i, 112),
                                          Material::Trim, Effect::Fill, 0, ~0u));
            a.features.push_back(
                side(Shape::box(-214, 40, 214, 50), Material::Accent, Effect::Fill));
            a.features.push_back(side(Shape::box(-204, 18, -176, 112, 1), Material::Glass,
                                      Effect::Fill, 0.1f));  // door
            a.features.push_back(
                side(Shape::box(-30, 18, -2, 112, 1), Material::Glass, Effect::Fill, 0.1f));
            a.features.push_back(
                rear(Shape::box(34, 24, 48, 44, 2), 214, Material::TailLamp, Effect::Lamp));
            a.features.push_back(
                rear(Shape::box(0, 80, 40, 112, 2), 216, Material::Glass, Effect::Fill));
            a.features.push_back(
                rear(Shape::box(0, 20, 30, 46, 1), 216, Material::Grille, Effect::Slats, 2.5f));
        };
        d.parts = [](HalfMesh& m, const BodyShape&) {
            boxPart(m, {44, 92, -222}, {52, 96, -214}, Material::Trim);  // mirrors
            setLightExtras(m, {36, 30, -221}, {41, 34, 221}, {0, 124, 0});
        };
        return d;
    }
    if (name == "lorry" || name == "firetruck") {
        const bool fire = name == "firetruck";
        BodyShape s = boxBody(380, 48, fire ? 116 : 150, 6, 4, 16);
        // The cab at the front, lower than the box behind it.
        s.keys.insert(s.keys.begin() + 3,
                      key(-114, 16, 48, 22, 48, 47.5f, 50, 46.5f, 51, 1, 112, 44));
        s.keys.insert(s.keys.begin() + 4,
                      key(-110, 16, 48, 22, 48, 47.5f, 50, 46.5f, 51, 1, fire ? 116 : 150, 46));
        wheelsAt(s, -140, 120, 21, 44, 12);
        s.archGap = 3.5f;
        d.shape = s;
        d.paint = fire ? "#c11" : "#e8e8e4";
        d.accent = fire ? Rgb{0.95f, 0.85f, 0.2f} : Rgb{0.12f, 0.3f, 0.75f};
        d.art = [fire, s](CarArt& a) {
            a.features.push_back(
                front(Shape::box(0, 60, 44, 104, 3), -186, Material::Glass, Effect::Fill));
            a.features.push_back(
                front(Shape::box(0, 24, 26, 50, 1), -186, Material::Grille, Effect::Slats, 2.5f));
            a.features.push_back(
                front(Shape::box(30, 26, 44, 34, 2), -186, Material::HeadLamp, Effect::Lamp));
            // Behind the cab the box has no windows.
            a.features.push_back(
                side(Shape::box(-140, 0, 200, 200), Material::Paint, Effect::Fill, 0, kGlassTags));
            a.features.push_back(
                side(Shape::box(-186, 64, -146, 104, 3), Material::Glass, Effect::Fill, 0, ~0u));
            a.features.push_back(doorGap(-144, 18, -145, 108));
            if (fire) {
                // One shuttered panel, divided by the two painted strips that follow it into
                // lockers from z -110 to 30, 34 to 110 and 114 to 190. The strips must come after
                // it to show.
                a.features.push_back(
                    side(Shape::box(-110, 24, 190, 108, 2), Material::Chrome, Effect::Slats, 3));
                a.features.push_back(
                    side(Shape::box(30, 24, 34, 108), Material::Paint, Effect::Fill));
                a.features.push_back(
                    side(Shape::box(110, 24, 114, 108), Material::Paint, Effect::Fill));
                a.features.push_back(
                    side(Shape::box(-190, 40, 190, 46), Material::Accent, Effect::Fill));
            } else {
                // Three nested boxes, largest first: the painted one leaves a coloured frame 20
                // wide at the ends and 10 high above and below, and the smallest puts a coloured
                // bar inside it. In any other order the larger boxes would cover the smaller.
                a.features.push_back(
                    side(Shape::box(-100, 70, 150, 120, 6), Material::Accent, Effect::Fill));
                a.features.push_back(
                    side(Shape::box(-80, 80, 130, 110, 4), Material::Paint, Effect::Fill));
                a.features.push_back(
                    side(Shape::box(-60, 88, 110, 102, 2), Material::Accent, Effect::Fill));
            }
            a.features.push_back(
                rear(Shape::box(30, 20, 46, 36, 2), 186, Material::TailLamp, Effect::Lamp));
            a.features.push_back(
                rear(Shape::box(0, 40, 1, 150), 188, Material::Trim, Effect::Fill));
        };
        d.parts = [fire](HalfMesh& m, const BodyShape&) {
            boxPart(m, {46, 90, -186}, {54, 98, -178}, Material::Trim);
            if (fire) {
                // The ladder along the top, on its turntable.
                boxPart(m, {0, 116, 40}, {16, 124, 70}, Material::Chrome);
                boxPart(m, {10, 124, -120}, {12, 128, 180}, Material::Chrome);
                // The rungs' ends lie against the rail.
                const size_t rungs = m.tris.size();
                // Ten rungs 3 deep, from z -110 to 163, inside the rail's -120 to 180. They end at
                // x 10, exactly where the rail begins.
                for (int i = 0; i < 10; ++i)
                    boxPart(m, {0, 124, -110.0f + 30 * i}, {10, 126, -107.0f + 30 * i},
                            Material::Chrome);
                // Removes the outward end faces, which would lie in the same plane as the rail's
                // inner face. Counting from the saved triangle total limits this to the rungs;
                // otherwise the outward faces of the whole vehicle would go too.
                m.dropFaces(rungs,
                            [](const HalfMesh& h, const Tri& t) { return h.normal(t).x > 0.99f; });
                boxPart(m, {0, 112, -150}, {34, 116, -140}, Material::Trim);
                boxPart(m, {20, 116, -149}, {32, 121, -141}, Material::TailLamp);
            }
            setLightExtras(m, {37, 30, -191}, {38, 28, 191}, {0, 112, -150});
        };
        d.roofLights = fire;
        // The middle of the top of the beacon box built above: x 20 to 32, z -149 to -141, top at
        // 121.
        d.light = {26, 121, -145};
        return d;
    }
    // The car transporter: a cab, a long low trailer with two decks of cars, a ramp.
    BodyShape s = boxBody(150, 46, 120, 6, 4, 16);
    // Moves the cab forward as a whole: its keys, centred on 0 and running from -75 to 75, come to
    // run from -255 to -105. That leaves the trailer to begin at -104. The wheel positions given
    // next are already in the moved coordinates.
    for (BodyKey& k : s.keys) k.z -= 180;
    wheelsAt(s, -220, -140, 20, 43, 12);
    s.archGap = 3.5f;
    d.shape = s;
    d.paint = "#26c";
    d.accent = {0.85f, 0.85f, 0.86f};
    d.art = [s](CarArt& a) {
        a.features.push_back(
            front(Shape::box(0, 60, 42, 108, 3), -250, Material::Glass, Effect::Fill));
        a.features.push_back(
            front(Shape::box(0, 24, 26, 50, 1), -250, Material::Grille, Effect::Slats, 2.5f));
        a.features.push_back(
            front(Shape::box(30, 26, 42, 34, 2), -250, Material::HeadLamp, Effect::Lamp));
        a.features.push_back(
            side(Shape::box(-250, 64, -212, 106, 3), Material::Glass, Effect::Fill, 0, ~0u));
    };
    d.parts = [](HalfMesh& m, const BodyShape&) {
        // Trailer decks, posts, the ramp and the cars carried.
        boxPart(m, {0, 30, -104}, {46, 38, 250}, Material::Accent);
        boxPart(m, {0, 88, -70}, {46, 92, 230}, Material::Accent);
        // Three posts a side, three-sided: a face outward, two meeting inboard; their
        // ends lie on the decks.
        for (int i = 0; i < 3; ++i) {
            const float z = -60.0f + 140 * i;
            const std::vector<V3> foot = {{46, 38, z + 4}, {46, 38, z}, {42, 38, z + 2}};
            std::vector<V3> head;
            // The head repeats the foot at height 88, the underside of the upper deck, while the
            // foot stands at 38, the top of the lower one. A change to either deck's height has to
            // be made here too.
            for (V3 p : foot) head.push_back({p.x, 88, p.z});
            prismPart(m, foot, head, Material::Trim, false, false);
        }
        // The ramp's upper end lies against the lower deck's.
        const std::vector<V3> rf = {{0, 30, 250}, {40, 30, 250}, {40, 38, 250}, {0, 38, 250}};
        const std::vector<V3> rb = {{0, 1, 300}, {40, 1, 300}, {40, 3, 300}, {0, 3, 300}};
        // The ramp falls from the end of the lower deck, heights 30 to 38 at z 250, to heights 1
        // to 3 at z 300. Only the far end gets a closing face.
        prismPart(m, rf, rb, Material::Chrome, false, true);
        for (int deck = 0; deck < 2; ++deck) {
            // The lower cars start at z 20 and 120, the upper ones at -40 and 60, each 80 long
            // with a gap of 20. A lower car reaches height 38 + 34 = 72, clear of the upper deck's
            // underside at 88.
            const float y = deck ? 92 : 38, z0 = deck ? -40 : 20;
            for (int c = 0; c < 2; ++c) {
                const float z = z0 + 100 * c;
                // The wheels are their outer faces just proud of the body's side, which
                // reaches down to their flat bottoms and hides the rest. Filed before
                // the body, so they draw over its side where both fall in one depth
                // bucket.
                for (int w = 0; w < 2; ++w) {
                    const size_t wheel = m.tris.size();
                    const float wz = z + (w ? 66 : 14);
                    tubePart(m, {33.25f, y + 8, wz}, {26, y + 8, wz}, 8, 6, Material::Trim);
                    // Keeps just the outward cap of the new wheel, at x 33.25 against the body's
                    // 33. The condition is the reverse of the ladder's: here the faces that do not
                    // point outward are dropped. The saved count protects the decks, the posts and
                    // the cars already added.
                    m.dropFaces(wheel, [](const HalfMesh& h, const Tri& t) {
                        return h.normal(t).x < 0.99f;
                    });
                }
                boxPart(m, {0, y + 1, z}, {33, y + 22, z + 80},
                        c ? Material::Paint : Material::Plate);
                boxPart(m, {0, y + 22, z + 20}, {26, y + 34, z + 58}, Material::Glass);
            }
        }
        // Six-sided as the cab's, their flat bottoms on the road.
        for (float z : {150.0f, 200.0f})
            tubePart(m, {44, 18, z}, {32, 18, z}, 18 / 0.8660254f, 6, Material::Trim);
        boxPart(m, {44, 90, -250}, {52, 98, -242}, Material::Trim);
        setLightExtras(m, {34, 30, -255}, {38, 36, 252}, {0, 120, -180});
    };
    return d;
}

// Exchanges two vertices' places and renames them in the triangles and the extras, so the shape
// stays the same and only the numbering changes. Each index is tested once against both values, so
// nothing is swapped back: with a = 50 and b = 3, the triangle 3, 7, 50 becomes 50, 7, 3. Both
// must be existing indices.
void swapVertices(HalfMesh& m, int a, int b) {
    if (a == b) return;
    std::swap(m.points[a], m.points[b]);
    for (Tri& t : m.tris)
        for (int& v : t.v) v = v == a ? b : v == b ? a : v;
    for (int& e : m.extras) e = e == a ? b : e == b ? a : e;
}

}  // namespace

// The first field selects the branch in design and also names the output files, so a new entry
// needs a branch of its own or it will come out as the car transporter. The table is built on the
// first call and lives to the end of the program, so the reference may be kept.
const std::vector<TrafficVehicle>& trafficVehicles() {
    static const std::vector<TrafficVehicle> table = {
        {"sedan", 0, "silver saloon"},
        {"sedan_b", 0, "green saloon"},
        {"hatch", 0, "red hatchback"},
        {"hatch_b", 0, "blue hatchback"},
        {"taxi", 0, "yellow taxi saloon"},
        {"taxi_b", 0, "black cab"},
        {"van", 0, "white delivery van"},
        {"van_b", 0, "blue panel van"},
        {"pickup", 0, "red pickup"},
        {"pickup_b", 0, "grey pickup"},
        {"bus", 1, "city bus"},
        {"lorry", 1, "box lorry"},
        {"ambulance", 2, "ambulance"},
        {"firetruck", 2, "fire engine"},
        {"carrier", 3, "car transporter"},
    };
    return table;
}

std::vector<NamedFile> trafficFiles(const TrafficVehicle& v) {
    TrafficDesign d = design(v.name);
    BuiltBody b = buildBody(d.shape, true);
    HalfMesh m = b.mesh;
    // The low-detail layout of the cars: one texture, the underside in it too.
    Atlas high, atlas;
    shapeAtlases(d.shape, high, atlas);
    // The wheels, the bake and the export all take the same atlas, so that the texture coordinates
    // written to the model agree with where the texels are painted.
    addWheels(m, d.shape, true, atlas.main[int(View::Side)]);
    if (d.parts) d.parts(m, d.shape);
    m.dropUnusedPoints();
    if (d.roofLights) {
        // The light points belong to no triangle, so they are added after the unused points have
        // been dropped. The design gives only the right light; the left one is made by negating x.
        // Both are then moved to the fixed vertex numbers kTrafficLight0 and kTrafficLight1, and
        // the vertices that stood there take the places they leave.
        const int l0 = m.add(d.light), l1 = m.add({-d.light.x, d.light.y, d.light.z});
        swapVertices(m, l0, kTrafficLight0);
        swapVertices(m, l1, kTrafficLight1);
    }
    CarArt art = baseArt(d.shape);
    // The design's features are added after the base art, and so lie over it. This has to come
    // before the bake, which reads the finished list through the painter.
    if (d.art) d.art(art);
    const PaletteLook look{rgbOf(d.paint), d.accent, false};
    std::vector<BakedTexel> t = bake(m, atlas, 0, 256, 64, 1, bodyPainter(art));
    std::vector<uint8_t> idx = indicesOf(t);
    paintSwatches(idx, 256, 64);
    IndexedImage img;
    img.width = 256, img.height = 128;
    img.palette = vehiclePalette(look);
    img.indices = idx;
    // Both files share this stem and differ only in the extension: the sedan gives
    // trafic\sedan.obj and trafic\sedan.rle.
    const std::string base = std::string("trafic\\") + v.name;
    return {{base + ".obj", writeObj(exportObj(m, atlas, Layout::Single))},
            {base + ".rle", writeRle(img)}};
}

}  // namespace vehicle
