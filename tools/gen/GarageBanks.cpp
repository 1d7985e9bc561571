// The garage screens' banks in the menus' steel-and-amber look: the screens'
// pictures and icons ("menu_items"), the bouncing arrows and markers, the car
// badges, the companions' outlines, the animated pointer, the car list's dots,
// and the garage's sprite fonts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/BspWriter.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"
#include "tools/gen/BspArt.h"
#include "tools/gen/CompanionPortraits.h"
#include "tools/gen/SpriteFontBanks.h"

namespace {

// The palette shared by the drawings below. kInk serves as the dark edge laid under brighter
// shapes, the three ambers as light, body and shade of one material, and the three steels
// likewise. Changing a value here recolours the banks that use it together, so a tint for one
// picture belongs in that picture's function, as the medals' ribbons do it.
const Rgba kAmber = Rgba::rgb(244, 160, 32), kAmberLight = Rgba::rgb(255, 214, 120),
           kAmberDeep = Rgba::rgb(150, 80, 8), kSteel = Rgba::rgb(120, 136, 160),
           kSteelDark = Rgba::rgb(30, 36, 48), kSteelLight = Rgba::rgb(210, 222, 240),
           kInk = Rgba::rgb(8, 10, 16);

// Makes a sprite of one part. dx and dy are the offset from the drawing point to the frame's
// top-left corner, so a 36 by 28 badge centred on its point is placed at -18, -14. The frame
// number is an index into the same bank's frames, which ties the value to the order in which they
// were pushed.
BspSprite placed(uint16_t frame, int dx, int dy) {
    return BspSprite{{BspPart{frame, static_cast<int16_t>(dx), static_cast<int16_t>(dy), 0}}};
}

// Drawn four times larger, then reduced: clean edges at any size.
constexpr int kUp = 4;
// Takes the size in final pixels and gives a transparent canvas kUp times larger: big(240, 22) is
// 960 by 88. Whatever is drawn on it must be scaled too, points through P and plain lengths, radii
// and line widths by an explicit * kUp.
Canvas big(int w, int h) {
    return Canvas(w * kUp, h * kUp, Rgba{0, 0, 0, 0});
}
// Scales a point from final pixels to the enlarged canvas. Fractions are useful here: 1.5 lands on
// 6, a whole enlarged pixel. The result is already scaled and must not be multiplied by kUp again.
Point P(float x, float y) {
    return {x * kUp, y * kUp};
}
// The counterpart of big: it reduces by the same factor, so it must get a canvas that big made.
// Drawings done at their final size call frameFromCanvas directly instead.
BspFrame small(const Canvas& c) {
    return frameFromCanvas(c.downsample(kUp), true);
}

// --- menu_items

// The screens' header: a steel bar with an amber rule and angled amber tabs.
BspFrame header() {
    Canvas c = big(240, 22);
    c.linearGradient(P(0, 0), P(0, 20), kSteelDark, Rgba::rgb(60, 70, 88));
    c.fillRect(0, 0, 240 * kUp, 20 * kUp, Rgba::rgb(40, 48, 62, 0.0f));
    c.linearGradient(P(0, 0), P(0, 20), Rgba::rgb(70, 82, 104), Rgba::rgb(22, 26, 36));
    // fillRect takes two corners, not a corner and a size, so this is a highlight one pixel high.
    // The next two fills put a dark amber line on row 19 and the amber rule on rows 20 and 21,
    // over the steel gradient.
    c.fillRect(0, 0, 240 * kUp, 1 * kUp, Rgba::rgb(150, 166, 190));
    c.fillRect(0, 19 * kUp, 240 * kUp, 20 * kUp, kAmberDeep);
    c.fillRect(0, 20 * kUp, 240 * kUp, 22 * kUp, kAmber);
    // Draws the left tab, then its mirror image: an x in the right-hand lists is 240 minus the
    // left one, such as 214 for 26 and 207 for 33. A change to one list needs the same change in
    // the other.
    for (int s : {0, 1}) {
        const float x = s ? 240 - 30 : 0;
        const float dir = s ? -1 : 1;
        (void)x;
        std::vector<Point> tab =
            s ? std::vector<Point>{P(240, 20), P(240, 4), P(214, 4), P(200, 20)}
              : std::vector<Point>{P(0, 20), P(0, 4), P(26, 4), P(40, 20)};
        // The tabs end at y 20, where the amber rule begins, so they seem to grow out of it. The
        // darker cut goes on top afterwards and leaves an amber rim 4 pixels wide at the outer
        // side and the top.
        c.fillPolygon(tab, kAmber);
        std::vector<Point> cut =
            s ? std::vector<Point>{P(236, 20), P(236, 8), P(218, 8), P(207, 20)}
              : std::vector<Point>{P(4, 20), P(4, 8), P(22, 8), P(33, 20)};
        c.fillPolygon(cut, kAmberDeep);
        (void)dir;
    }
    return small(c);
}

// A screen-wide amber rule with a dark line under it.
BspFrame rule() {
    // Drawn at its final size, without big and small: the two rows are whole pixels high, and
    // reducing would gain nothing.
    Canvas c(240, 2, Rgba{0, 0, 0, 0});
    c.linearGradient({0, 0}, {240, 0}, kAmberDeep, kAmber);
    c.fillRect(0, 0, 240, 1, kAmberLight);
    c.fillRect(0, 1, 240, 2, kAmberDeep);
    for (int x = 0; x < 240; ++x) {
        // Fades both rows toward the screen's sides by the square of the distance from the middle:
        // alpha is 1 at x 120, 0.875 at x 60 and 0.5 at x 0. It has to follow the fills, which set
        // the pixels whose alpha is replaced here.
        const float t = std::fabs(x - 120) / 120.0f;
        Rgba& a = c.at(x, 0);
        Rgba& b = c.at(x, 1);
        a.a = b.a = 1.0f - 0.5f * t * t;
    }
    return frameFromCanvas(c, true);
}

// A solid arrow pointing left (dir -1) or right (+1), amber with a dark edge.
BspFrame arrow(int w, int h, int dir) {
    // Three triangles painted from back to front: dark outline, amber body, translucent highlight.
    // The right-pointing form uses the same measures mirrored across the width.
    Canvas c = big(w, h);
    const float m = 1;
    // With m at 1 the outline's corners fall exactly on the frame's borders, so the tip touches
    // the side it points to. The placements rely on this to set the arrow flush with its drawing
    // point.
    std::vector<Point> outer =
        dir < 0
            ? std::vector<Point>{P(m - 1, h / 2.0f), P(w - m + 1, m - 1), P(w - m + 1, h - m + 1)}
            : std::vector<Point>{P(w - m + 1, h / 2.0f), P(m - 1, m - 1), P(m - 1, h - m + 1)};
    c.fillPolygon(outer, kInk);
    // The amber body sits inside the outline. For a 12 by 18 arrow pointing left the tip is at x
    // 2.5 and the base at x 10.5 from y 2.5 to 15.5, which leaves 1.5 pixels of dark edge at the
    // base.
    std::vector<Point> inner =
        dir < 0 ? std::vector<Point>{P(m + 1.5f, h / 2.0f), P(w - m - 0.5f, m + 1.5f),
                                     P(w - m - 0.5f, h - m - 1.5f)}
                : std::vector<Point>{P(w - m - 1.5f, h / 2.0f), P(m + 0.5f, m + 1.5f),
                                     P(m + 0.5f, h - m - 1.5f)};
    c.fillPolygon(inner, kAmber);
    // The upper half of the amber triangle: same tip and upper base corner, but the third point
    // stops at mid-height. Being translucent it lightens the amber beneath, so it must be painted
    // last.
    std::vector<Point> hi =
        dir < 0 ? std::vector<Point>{P(m + 1.5f, h / 2.0f), P(w - m - 0.5f, m + 1.5f),
                                     P(w - m - 0.5f, h / 2.0f)}
                : std::vector<Point>{P(w - m - 1.5f, h / 2.0f), P(m + 0.5f, m + 1.5f),
                                     P(m + 0.5f, h / 2.0f)};
    c.fillPolygon(hi, kAmberLight.withAlpha(0.6f));
    return small(c);
}

// A padlock of the given size: steel shackle, amber body with a keyhole.
BspFrame padlock(int w, int h) {
    Canvas c = big(w, h);
    // The body's box in final pixels, standing half a pixel above the bottom to leave room for the
    // dark edge. A 40 by 48 lock gets a body 34.4 wide and 26.4 high, starting at x 2.8 and y
    // 21.1.
    const float bw = w * 0.86f, bh = h * 0.55f, bx = (w - bw) / 2, by = h - bh - 0.5f;
    c.ring(w / 2.0f * kUp, (by + 0.5f) * kUp, (bw * 0.32f) * kUp, std::max(1.6f, w * 0.1f) * kUp,
           kSteelLight);
    c.fillRect((bx - 0.5f) * kUp, (by - 0.5f) * kUp, (bx + bw + 0.5f) * kUp, (by + bh + 0.5f) * kUp,
               kInk);
    c.linearGradient(P(0, by), P(0, by + bh), kAmberLight, kAmberDeep);
    Canvas body = big(w, h);
    body.fillRect(bx * kUp, by * kUp, (bx + bw) * kUp, (by + bh) * kUp, kAmber);
    // The gradient above paints the whole canvas: keep only the lock's shapes.
    Canvas out = big(w, h);
    // The shackle is a full ring centred near the body's top edge. It must come first, since the
    // dark rectangle and the body then cover its lower half and leave an arch. The minimum of 1.6
    // keeps small locks readable: at width 12 a tenth would be 1.2.
    out.ring(w / 2.0f * kUp, (by + 0.5f) * kUp, (bw * 0.32f) * kUp, std::max(1.6f, w * 0.1f) * kUp,
             kSteelLight);
    out.fillRect((bx - 0.6f) * kUp, (by - 0.6f) * kUp, (bx + bw + 0.6f) * kUp,
                 (by + bh + 0.6f) * kUp, kInk);
    out.fillRect(bx * kUp, by * kUp, (bx + bw) * kUp, (by + bh) * kUp, kAmber);
    out.fillRect(bx * kUp, by * kUp, (bx + bw) * kUp, (by + bh * 0.35f) * kUp,
                 kAmberLight.withAlpha(0.5f));
    // The keyhole: a round hole at 42 % of the body's height, with a narrow slot running from its
    // centre down to 78 %.
    out.fillCircle(w / 2.0f * kUp, (by + bh * 0.42f) * kUp, bh * 0.16f * kUp, kInk);
    out.fillRect((w / 2.0f - bh * 0.06f) * kUp, (by + bh * 0.42f) * kUp,
                 (w / 2.0f + bh * 0.06f) * kUp, (by + bh * 0.78f) * kUp, kInk);
    (void)body;
    return small(out);
}

// A race card: the frame round a race icon (selected amber, else steel), low enough
// that the race type's name shows under the row of cards.
constexpr int kCardW = 54, kCardH = 44;
// Both forms have the same outer size and an empty, transparent middle, so one can replace the
// other over an icon without anything shifting.
BspFrame raceFrame(bool selected) {
    const Rgba edge = selected ? kAmber : kSteel;
    Canvas f = big(kCardW, kCardH);
    // Nested outlines one pixel thick, each inset by one more pixel than the last, so they join
    // into a border of 3 pixels when selected and 2 otherwise.
    for (int k = 0; k < (selected ? 3 : 2); ++k) {
        const float a = k * kUp, w = kCardW * kUp, h = kCardH * kUp;
        f.fillRect(a, a, w - a, a + kUp, edge);
        f.fillRect(a, h - a - kUp, w - a, h - a, edge);
        f.fillRect(a, a, a + kUp, h - a, edge);
        f.fillRect(w - a - kUp, a, w - a, h - a, edge);
    }
    return small(f);
}

// The race type icons on a dark tile: circuit, takedown, cop, duel, cash, and locked.
BspFrame raceIcon(int kind) {
    // Kinds 0 to 4 are the race types and any other value draws a lock, entirely steel for 5. The
    // picture is composed on a 56 by 56 tile and cut to the card's size at the end.
    Canvas c = big(56, 56);
    c.fillRect(0, 0, 56 * kUp, 56 * kUp, Rgba::rgb(20, 24, 34));
    // A glow above the tile's middle. Its outer colour is the tile's own with no alpha, so it
    // fades out without a visible rim.
    c.radialGradient(P(28, 20), 40 * kUp, Rgba::rgb(70, 84, 110, 0.9f),
                     Rgba::rgb(20, 24, 34, 0.0f));
    const Rgba a = kAmber, w = kSteelLight;
    switch (kind) {
        case 0:  // circuit: a loop of road with a flag
            c.ring(28 * kUp, 30 * kUp, 16 * kUp, 5 * kUp, w);
            c.ring(28 * kUp, 30 * kUp, 16 * kUp, 1 * kUp, Rgba::rgb(20, 24, 34));
            c.fillRect(38 * kUp, 8 * kUp, 40 * kUp, 28 * kUp, w);
            // The flag's checks: three columns by two rows of 4-pixel squares, the parity of i + j
            // choosing steel or amber so that neighbours differ.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 2; ++j)
                    c.fillRect((40 + i * 4) * kUp, (8 + j * 4) * kUp, (44 + i * 4) * kUp,
                               (12 + j * 4) * kUp, (i + j) % 2 ? w : a);
            break;
        case 1:  // takedown: two cars meeting with a burst
            c.fillPolygon({P(8, 40), P(26, 28), P(30, 34), P(12, 46)}, w);
            c.fillPolygon({P(48, 40), P(30, 28), P(26, 34), P(44, 46)}, a);
            // Eight rays 45 degrees apart, running from radius 5 to radius 12 around (28, 22). The
            // topmost reaches y 10, still inside the window cut out below, which starts at y 6.
            for (int k = 0; k < 8; ++k) {
                const float t = 6.2831853f * k / 8;
                c.line(P(28 + std::cos(t) * 5, 22 + std::sin(t) * 5),
                       P(28 + std::cos(t) * 12, 22 + std::sin(t) * 12), 2 * kUp, kAmberLight);
            }
            break;
        case 2:  // cop: a light bar
            c.fillRect(10 * kUp, 26 * kUp, 46 * kUp, 34 * kUp, w);
            // The two lamps start above the steel base and overlap its top two rows, so they are
            // painted after it.
            c.fillRect(12 * kUp, 20 * kUp, 27 * kUp, 28 * kUp, Rgba::rgb(60, 120, 255));
            c.fillRect(29 * kUp, 20 * kUp, 44 * kUp, 28 * kUp, Rgba::rgb(255, 60, 50));
            c.radialGradient(P(20, 22), 14 * kUp, Rgba::rgb(120, 170, 255, 0.5f),
                             Rgba::rgb(0, 0, 0, 0));
            break;
        case 3:  // duel: two chevrons facing
            // The second chevron mirrors the first about x 28, leaving 8 pixels between the tips.
            c.fillPolygon({P(6, 16), P(24, 28), P(6, 40), P(12, 28)}, w);
            c.fillPolygon({P(50, 16), P(32, 28), P(50, 40), P(44, 28)}, a);
            break;
        case 4:  // cash: a stack of notes and a coin
            // The notes step up by 5 pixels but are 6 high, so each one overlaps the note below by
            // a pixel and no gap shows. The alternating greens keep them apart, and the coin is
            // painted later to lie over their right ends.
            for (int k = 0; k < 3; ++k)
                c.fillRect(10 * kUp, (34 - k * 5) * kUp, 38 * kUp, (40 - k * 5) * kUp,
                           k % 2 ? Rgba::rgb(90, 180, 90) : Rgba::rgb(60, 150, 70));
            c.fillCircle(40 * kUp, 34 * kUp, 9 * kUp, a);
            c.ring(40 * kUp, 34 * kUp, 6 * kUp, 1 * kUp, kAmberDeep);
            break;
        default: {  // locked
            // The lock is built on a transparent layer of its own and then laid over the tile. Its
            // body follows the ring so that it hides the ring's lower half.
            Canvas l = big(56, 56);
            l.ring(28 * kUp, 24 * kUp, 8 * kUp, 3 * kUp, kind == 5 ? kSteel : kSteelLight);
            l.fillRect(16 * kUp, 24 * kUp, 40 * kUp, 42 * kUp, kind == 5 ? kSteel : kAmber);
            l.fillCircle(28 * kUp, 31 * kUp, 3 * kUp, kInk);
            c.draw(l, 0, 0);
        }
    }
    // The card's window of the drawing (the icons keep to its middle).
    Canvas card = big(kCardW, kCardH);
    // Copies the centred window: (56 - 54) / 2 is 1 across and (56 - 44) / 2 is 6 down. The copy
    // is made at the enlarged scale, so the picture is reduced just once. Parts of an icon above y
    // 6 or from y 50 down are lost.
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x) card.at(x, y) = c.at(x + 1 * kUp, y + 6 * kUp);
    return small(card);
}

// A medal: gold, silver or bronze disc with a ribbon.
BspFrame medal(int place) {
    // Indexed directly by place, so callers must pass 0 for gold, 1 for silver or 2 for bronze.
    const Rgba cols[3] = {Rgba::rgb(250, 200, 60), Rgba::rgb(210, 214, 222),
                          Rgba::rgb(200, 120, 60)};
    Canvas c = big(16, 20);
    // The two ribbon strips mirror each other about x 8 and cross in the middle. The disc comes
    // after them and covers their lower ends; its dark circle is one pixel larger than the
    // coloured one and remains as an outline.
    c.fillPolygon({P(3, 0), P(7, 0), P(9, 8), P(5, 8)}, Rgba::rgb(190, 40, 40));
    c.fillPolygon({P(13, 0), P(9, 0), P(7, 8), P(11, 8)}, Rgba::rgb(40, 80, 190));
    c.fillCircle(8 * kUp, 13 * kUp, 6.5f * kUp, kInk);
    c.fillCircle(8 * kUp, 13 * kUp, 5.5f * kUp, cols[place]);
    c.ring(8 * kUp, 13 * kUp, 3.5f * kUp, 0.6f * kUp, Rgba::rgb(255, 255, 255, 0.6f));
    return small(c);
}

// Builds the bank as a table of 34 sprites whose positions are the numbers the screens draw by.
// Frames are appended in any convenient order, and the sprites point to them through the index
// that add returns.
BspBank makeMenuItems() {
    BspBank bank;
    std::vector<BspSprite> sprites(34);
    // Appends a frame and returns its index. Going through this instead of written-out numbers
    // lets frames be added or reordered here without touching the other sprites.
    auto add = [&](const BspFrame& f) {
        bank.frames.push_back(f);
        return static_cast<uint16_t>(bank.frames.size() - 1);
    };
    // A single transparent pixel, used as the starting value of all slots. Numbers that get no
    // picture below, such as 3, 8 or 27, therefore still refer to a valid frame and draw nothing
    // visible.
    const uint16_t blank = add(frameFromCanvas(Canvas(1, 1, Rgba{0, 0, 0, 0}), true));
    for (BspSprite& s : sprites) s = placed(blank, 0, 0);
    const uint16_t head = add(header());
    // Six sprite numbers share one header frame, so the picture is stored once.
    for (int s : {0, 1, 2, 10, 21, 26}) sprites[s] = placed(head, 0, 0);
    // The car select's arrows: 6 points left from its left edge, 7 right to its right edge.
    sprites[6] = placed(add(arrow(12, 18, -1)), 0, -9);
    // The offset of -12 is the arrow's width, which puts its right side at the drawing point; -9
    // is half its height.
    sprites[7] = placed(add(arrow(12, 18, 1)), -12, -9);
    sprites[12] = placed(add(raceFrame(false)), 0, 0);
    sprites[15] = placed(add(raceFrame(true)), 0, 0);
    sprites[13] = placed(add(raceIcon(5)), 0, 0);
    sprites[14] = placed(add(raceIcon(6)), 0, 0);
    // Maps raceIcon's kinds to sprite numbers, which are not in the same order: kind 2, the cop,
    // goes to sprite 32, while kind 4, the cash, goes to 17.
    const int iconSprite[5] = {19, 16, 32, 18, 17};  // circuit, takedown, cop, duel, cash
    for (int k = 0; k < 5; ++k) sprites[iconSprite[k]] = placed(add(raceIcon(k)), 0, 0);
    // Locks: the car select's large one at its top-left, the companions' centred, the city's.
    sprites[20] = placed(add(padlock(40, 48)), 0, 0);
    // Half of the width, 11, is taken off to centre this lock on its point. The other two locks
    // keep their top-left corner there.
    sprites[22] = placed(add(padlock(22, 26)), -11, 0);
    sprites[31] = placed(add(padlock(12, 15)), 0, 0);
    for (int k = 0; k < 3; ++k) sprites[28 + k] = placed(add(medal(k)), 0, 0);
    sprites[33] = placed(add(rule()), 0, 0);
    bank.sprites = sprites;
    return bank;
}

// --- arcade_interface_elements: 0/1 the companions' bouncing arrows (left edge, right
// edge; centred vertically), 2 the carousel's frame, 4/6 the globe's arrows, 7 the
// "new" marker.
BspFrame newMarker() {
    // Narrow enough to stand at x 220 beside a list row and still end on the screen.
    Canvas c = big(20, 11);
    // A slanted plate whose sides lean by 1.5 pixels over its height; the pale band near the top
    // follows the same slant.
    c.fillPolygon({P(1.5f, 0), P(20, 0), P(18.5f, 11), P(0, 11)}, Rgba::rgb(200, 30, 24));
    c.fillPolygon({P(2.5f, 1), P(19, 1), P(18.7f, 2.8f), P(2.2f, 2.8f)},
                  Rgba::rgb(255, 120, 100, 0.7f));
    // The font size is scaled like any other length, since the text is drawn on the enlarged
    // canvas. If the face cannot be loaded, the red plate is still produced, without its word.
    FontFace face(findFontFile("DejaVuSansCondensed-Bold.ttf"), 8 * kUp);
    if (face.ok()) face.drawCentred(c, 10 * kUp, 5.5f * kUp, "NEW", Rgba::rgb(255, 255, 255));
    return small(c);
}

// Two nested outlines one pixel thick, amber outside and dark amber inside, around a transparent
// middle through which the carousel's item can show.
BspFrame carouselFrame() {
    Canvas c = big(34, 34);
    for (int k = 0; k < 2; ++k) {
        const float a = k * kUp;
        const Rgba e = k ? kAmberDeep : kAmber;
        c.fillRect(a, a, 34 * kUp - a, a + kUp, e);
        c.fillRect(a, 34 * kUp - a - kUp, 34 * kUp - a, 34 * kUp - a, e);
        c.fillRect(a, a, a + kUp, 34 * kUp - a, e);
        c.fillRect(34 * kUp - a - kUp, a, 34 * kUp - a, 34 * kUp - a, e);
    }
    return small(c);
}

// The part list's scroll arrows: the side arrows turned a quarter (dir -1 up, +1 down).
BspFrame verticalArrow(int w, int h, int dir) {
    // Width and height are swapped in the call, so that turning the result gives the size asked
    // for: verticalArrow(14, 8, -1) starts from an arrow 8 wide and 14 high.
    const BspFrame side = arrow(h, w, dir);
    // Starting from a copy keeps the frame's other fields and its buffer sizes, which still fit
    // because the pixel count is unchanged. The loop reads from side, not from f, so it never
    // picks up a pixel it has already moved.
    BspFrame f = side;
    f.width = side.height;
    f.height = side.width;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const size_t to = static_cast<size_t>(y) * f.width + x;
            // Rows and columns are exchanged, which takes a tip at the left to the top and one at
            // the right to the bottom. For the 14 by 8 arrow, pixel (7, 0) comes from index 7 * 8
            // + 0, the left end of row 7. The highlight moves from the upper half to the left
            // half.
            const size_t from = static_cast<size_t>(x) * side.width + y;
            // Each buffer is copied just where the frame has one, so both an absent colour buffer
            // and an absent alpha buffer are tolerated.
            if (!side.pixels.empty()) f.pixels[to] = side.pixels[from];
            if (!side.alpha.empty()) f.alpha[to] = side.alpha[from];
        }
    return f;
}

// The sprites name their frames by written-out numbers, so the order of the push_back calls is
// binding: a frame inserted in the middle would shift those after it. New frames belong at the
// end.
BspBank makeInterfaceElements() {
    BspBank bank;
    bank.frames.push_back(arrow(10, 16, -1));
    bank.frames.push_back(arrow(10, 16, 1));
    bank.frames.push_back(carouselFrame());
    bank.frames.push_back(arrow(14, 22, -1));
    bank.frames.push_back(arrow(14, 22, 1));
    bank.frames.push_back(newMarker());
    bank.frames.push_back(verticalArrow(14, 8, -1));
    bank.frames.push_back(verticalArrow(14, 8, 1));
    // Sprite and frame numbers part after 2: sprites 3 and 5 are the up and down arrows in frames
    // 6 and 7, sprites 4 and 6 the large side arrows in frames 3 and 4, and sprite 7 the marker in
    // frame 5.
    bank.sprites = {placed(0, 0, -8),  placed(1, -10, -8), placed(2, -17, 1),   placed(6, -7, -2),
                    placed(3, 0, -11), placed(7, -7, -5),  placed(4, -14, -11), placed(5, 0, 0)};
    return bank;
}

// --- car_logos: badges of our own, one per vehicle (0..12).
BspBank makeCarLogos() {
    // One badge's recipe. The edge colour also paints the letters, so it has to stand out from the
    // field; the yellow and orange fields use dark ink for that reason.
    struct Badge {
        const char* letters;
        Rgba field, edge;
        int shape;  // 0 shield, 1 disc, 2 wing, 3 diamond
    };
    // A row's position is the vehicle's number and becomes both the frame and the sprite index, so
    // rows must not be reordered.
    const Badge badges[13] = {
        {"RP", Rgba::rgb(30, 60, 160), kSteelLight, 1},
        {"MG", Rgba::rgb(20, 20, 24), kSteelLight, 0},
        {"KS", Rgba::rgb(200, 30, 30), kSteelLight, 1},
        {"V", Rgba::rgb(240, 190, 30), kInk, 0},
        {"TR", Rgba::rgb(30, 120, 60), kSteelLight, 2},
        {"BR", Rgba::rgb(90, 20, 120), kSteelLight, 3},
        {"SV", Rgba::rgb(24, 24, 30), kAmber, 2},
        {"ZN", Rgba::rgb(20, 120, 170), kSteelLight, 3},
        {"ST", Rgba::rgb(170, 20, 20), kAmber, 0},
        {"TP", Rgba::rgb(230, 120, 20), kInk, 0},
        {"DK", Rgba::rgb(200, 40, 40), kSteelLight, 1},
        {"HK", Rgba::rgb(30, 30, 36), kAmber, 3},
        {"BC", Rgba::rgb(30, 80, 180), kSteelLight, 2},
    };
    BspBank bank;
    // Loaded once and reused for all the badges. Without it they are still drawn, but carry no
    // letters.
    FontFace face(findFontFile("DejaVuSansCondensed-BoldOblique.ttf"), 11 * kUp);
    for (int i = 0; i < 13; ++i) {
        const Badge& b = badges[i];
        Canvas c = big(36, 28);
        std::vector<Point> outline;
        // Fills in the outline for the polygon shapes. The disc leaves it empty and is drawn from
        // two ellipses instead.
        switch (b.shape) {
            case 0:
                outline = {P(2, 2), P(34, 2), P(34, 14), P(18, 27), P(2, 14)};
                break;
            case 2:
                outline = {P(0, 6), P(12, 3), P(18, 1), P(24, 3), P(36, 6), P(26, 24), P(10, 24)};
                break;
            case 3:
                outline = {P(18, 0), P(36, 14), P(18, 28), P(0, 14)};
                break;
            default:
                break;
        }
        if (b.shape == 1) {
            c.fillEllipse(18 * kUp, 14 * kUp, 17.5f * kUp, 13.5f * kUp, b.edge);
            c.fillEllipse(18 * kUp, 14 * kUp, 15.5f * kUp, 11.5f * kUp, b.field);
        } else {
            c.fillPolygon(outline, b.edge);
            std::vector<Point> inner;
            // Shrinks the outline toward the badge's centre (18, 14) to get the field, leaving the
            // edge colour visible around it. The shield's corner (2, 2) moves to about (4.2, 4.2).
            // The points are already scaled, so the centre is scaled as well.
            for (Point p : outline)
                inner.push_back(
                    {18 * kUp + (p.x - 18 * kUp) * 0.86f, 14 * kUp + (p.y - 14 * kUp) * 0.82f});
            c.fillPolygon(inner, b.field);
        }
        c.radialGradient(P(14, 8), 20 * kUp, Rgba::rgb(255, 255, 255, 0.0f),
                         Rgba::rgb(0, 0, 0, 0.0f));
        if (face.ok()) face.drawCentred(c, 18 * kUp, 13.5f * kUp, b.letters, b.edge);
        bank.frames.push_back(small(c));
        bank.sprites.push_back(placed(static_cast<uint16_t>(i), -18, -14));
    }
    return bank;
}

// --- girl_outlines: the other companions as dim amber outlines (frames 0..2).
BspBank makeGirlOutlines() {
    // Derives the outlines from the portraits' own frames, so a change to the portraits carries
    // over here. The loop stops early if there are fewer than three, and the bank is then shorter.
    BspBank portraits = makeCompanionPortraits();
    BspBank bank;
    for (size_t i = 0; i < 3 && i < portraits.frames.size(); ++i) {
        const BspFrame& p = portraits.frames[i];
        // The portrait's coverage, reduced to about 80 %, drawn as an edge and a faint fill.
        const int w = p.width, h = p.height;
        // Tells whether a portrait pixel belongs to the figure. Positions outside the picture
        // count as empty, which gives a figure cut off by the border an outline there too. Frames
        // with alpha need a value above 7, so almost invisible pixels are ignored; in the others a
        // non-zero pixel counts.
        auto covered = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return false;
            const size_t k = static_cast<size_t>(y) * w + x;
            if (p.flags & bsp::kFrameAlpha) return k < p.alpha.size() && p.alpha[k] > 7;
            return k < p.pixels.size() && p.pixels[k] != 0;
        };
        // Integer arithmetic: a width of 100 becomes 80, and column 79 reads source column 98. The
        // rounding down keeps the sampled positions inside the portrait.
        const int ow = w * 4 / 5, oh = h * 4 / 5;
        Canvas c(ow, oh, Rgba{0, 0, 0, 0});
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x) {
                const int sx = x * 5 / 4, sy = y * 5 / 4;
                if (!covered(sx, sy)) continue;
                // A covered pixel is edge if a source pixel two steps away in one of four
                // directions is empty. The distance must be 2 because sampling skips every fifth
                // column and row: if the figure starts at column 4, the first one sampled is 5,
                // and looking one step left would still find it covered.
                const bool edge = !covered(sx - 2, sy) || !covered(sx + 2, sy) ||
                                  !covered(sx, sy - 2) || !covered(sx, sy + 2);
                c.at(x, y) = edge ? kAmber.withAlpha(0.9f) : Rgba::rgb(20, 24, 34, 0.45f);
            }
        bank.frames.push_back(frameFromCanvas(c, true));
        bank.sprites.push_back(placed(static_cast<uint16_t>(i), 0, 0));
    }
    return bank;
}

// --- animated_arrow: a pointer that pulses toward the item (10 frames), its tip at
// the drawing point's left, centred on it vertically.
BspBank makeAnimatedArrow() {
    BspBank bank;
    for (int k = 0; k < 10; ++k) {
        // One sine period over the ten frames. A step to k = 10 would equal frame 0, so the loop
        // repeats without a jump.
        const float phase = std::sin(6.2831853f * k / 10);
        // Shifts the pointer between 0 and 3 pixels; the dark tip at dx + 9 thus stays within the
        // 14-pixel frame. The colour follows the same phase and is lightest when the pointer is
        // furthest right.
        const float dx = 1.5f + 1.5f * phase;
        Canvas c = big(14, 14);
        c.fillPolygon({P(dx, 2), P(dx + 9, 7), P(dx, 12)}, kInk);
        c.fillPolygon({P(dx + 1, 3.5f), P(dx + 7.5f, 7), P(dx + 1, 10.5f)},
                      mix(kAmber, kAmberLight, 0.5f + 0.5f * phase));
        bank.frames.push_back(small(c));
        // With the frame 13 pixels to the left, the tip moves between about 4 and 1 pixels left of
        // the drawing point and does not cover the item.
        bank.sprites.push_back(placed(static_cast<uint16_t>(k), -13, -7));
    }
    return bank;
}

// --- car_choosing_scrollbar: 0 another locked car, 1 the current one locked, 2 another
// open car, 3 the current open car; centred on the drawing point.
BspBank makeScrollDots() {
    BspBank bank;
    // Radii are in final pixels. Odd entries, the current car, are larger; the last two, the open
    // cars, are brighter.
    const struct {
        float r;
        Rgba fill;
    } dots[4] = {{2.5f, Rgba::rgb(70, 76, 88)},
                 {4, Rgba::rgb(140, 146, 156)},
                 {2.5f, kSteelLight},
                 {4, kAmber}};
    for (int i = 0; i < 4; ++i) {
        Canvas c = big(10, 10);
        // The dark disc is one pixel larger in radius and shows as a rim. At radius 4 it comes to
        // 5, which just fills the 10-pixel frame, so a larger dot would need a larger canvas and a
        // new offset.
        c.fillCircle(5 * kUp, 5 * kUp, (dots[i].r + 1) * kUp, kInk);
        c.fillCircle(5 * kUp, 5 * kUp, dots[i].r * kUp, dots[i].fill);
        bank.frames.push_back(small(c));
        bank.sprites.push_back(placed(static_cast<uint16_t>(i), -5, -5));
    }
    return bank;
}

// --- gradients: 0 the dark fade used under texts, 1 its amber form.
BspBank makeGradients() {
    BspBank bank;
    for (int k = 0; k < 2; ++k) {
        Canvas c(240, 24, Rgba{0, 0, 0, 0});
        // The colour is constant and alpha alone falls from top to bottom: 0.8 on row 0, 0.4 on
        // row 12 and about 0.03 on row 23. With no shapes to smooth, the picture is drawn at its
        // final size.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 240; ++x)
                c.at(x, y) = (k ? kAmberDeep : kInk).withAlpha(0.8f * (1.0f - y / 24.0f));
        bank.frames.push_back(frameFromCanvas(c, true));
        bank.sprites.push_back(placed(static_cast<uint16_t>(k), 0, 0));
    }
    return bank;
}

// --- tuning_icons: 17 category pictograms and their highlighted forms.
BspFrame tuningIcon(int e, bool lit) {
    // Both forms share the drawing code; lit merely swaps the colours, dark ink on amber instead
    // of pale steel on a dark tile.
    Canvas c = big(28, 28);
    const Rgba tile = lit ? kAmber : Rgba::rgb(40, 46, 60), ink = lit ? kInk : kSteelLight;
    // The whole square is filled with the border colour, then covered one pixel further in, which
    // leaves a thin frame.
    c.fillRect(0, 0, 28 * kUp, 28 * kUp, lit ? kAmberLight : kSteel);
    c.fillRect(1 * kUp, 1 * kUp, 27 * kUp, 27 * kUp, tile);
    // The tile's centre, already scaled. It goes straight into the circle and ring calls and must
    // not be passed through P.
    const float m = 14 * kUp;
    switch (e) {
        case 0:
            c.fillPolygon({P(7, 21), P(12, 6), P(16, 6), P(21, 21)}, ink);
            break;  // start flag-ish
        case 1:
            c.fillCircle(m, m, 8 * kUp, ink);
            // Holes in the pictograms are painted in the tile's colour rather than cut out, so
            // they match in the lit form as well.
            c.fillCircle(m, m, 4 * kUp, tile);
            break;  // paint
        case 2:
            for (int k = 0; k < 3; ++k) c.line(P(6, 20 - k * 5), P(22, 12 - k * 5), 2 * kUp, ink);
            break;
        case 3:
            c.ring(m, m, 9 * kUp, 3 * kUp, ink);
            c.fillCircle(m, m, 3 * kUp, ink);
            break;  // wheel
        case 4:
            c.fillRect(6 * kUp, 9 * kUp, 22 * kUp, 20 * kUp, ink);
            c.fillRect(9 * kUp, 5 * kUp, 19 * kUp, 9 * kUp, ink);
            break;
        case 5:
            c.ring(m, m, 8 * kUp, 2 * kUp, ink);
            for (int k = 0; k < 6; ++k) {
                // 1.047 is about a sixth of a full turn in radians, giving six evenly spaced
                // spokes.
                const float t = k * 1.047f;
                c.line(P(14, 14), P(14 + std::cos(t) * 8, 14 + std::sin(t) * 8), 1.5f * kUp, ink);
            }
            break;
        case 6:
            c.fillRect(4 * kUp, 12 * kUp, 20 * kUp, 16 * kUp, ink);
            c.fillCircle(22 * kUp, m, 4 * kUp, ink);
            break;
        case 7:
            c.fillPolygon({P(6, 8), P(22, 8), P(18, 20), P(10, 20)}, ink);
            break;
        case 8:
            c.fillPolygon({P(16, 4), P(8, 16), P(14, 16), P(12, 24), P(20, 12), P(14, 12)}, ink);
            break;
        case 9:
            c.fillRect(10 * kUp, 4 * kUp, 18 * kUp, 24 * kUp, ink);
            c.fillCircle(m, 7 * kUp, 3 * kUp, tile);
            break;
        case 10:
            for (int k = 0; k < 3; ++k)
                c.fillRect((6 + k * 6) * kUp, 6 * kUp, (9 + k * 6) * kUp, 22 * kUp, ink);
            c.fillRect(6 * kUp, 12 * kUp, 21 * kUp, 15 * kUp, ink);
            break;
        case 11:
            c.ring(m, m, 9 * kUp, 2 * kUp, ink);
            c.ring(m, m, 4 * kUp, 2 * kUp, ink);
            break;
        case 12:
            for (int k = 0; k < 4; ++k) c.line(P(8, 6 + k * 5), P(20, 8 + k * 5), 2 * kUp, ink);
            break;
        case 13:
            c.ring(m, m, 9 * kUp, 4 * kUp, ink);
            c.fillRect(12 * kUp, 3 * kUp, 16 * kUp, 9 * kUp, ink);
            break;
        case 14:
            c.fillPolygon({P(5, 20), P(14, 6), P(23, 20)}, ink);
            break;
        case 15:
            c.fillRect(6 * kUp, 6 * kUp, 22 * kUp, 22 * kUp, ink);
            c.fillRect(10 * kUp, 10 * kUp, 18 * kUp, 18 * kUp, tile);
            break;
        // Reached for category 16, the last one makeTuningIcons asks for; a number outside the
        // range would draw this arrow too.
        default:
            c.fillPolygon({P(8, 6), P(22, 14), P(8, 22)}, ink);
            break;  // start the race
    }
    return small(c);
}

BspBank makeTuningIcons() {
    BspBank bank;
    // The 17 plain icons come first and the 17 highlighted ones after them, so the lit form of
    // icon e is sprite e + 17.
    for (int lit = 0; lit < 2; ++lit)
        for (int e = 0; e < 17; ++e) {
            bank.frames.push_back(tuningIcon(e, lit != 0));
            bank.sprites.push_back(placed(static_cast<uint16_t>(bank.frames.size() - 1), -14, -14));
        }
    return bank;
}

// The garage's 16 pt face (the titles' gradient font and the 20 pt rows are the results
// screen's, tools/gen/ResultsArt.cpp).
BspBank makeFont16() {
    // The glyphs come from DejaVu Sans Bold, although the bank is stored under a file name that
    // mentions another face.
    return makeSpriteFont(
        {"DejaVuSans-Bold.ttf",
         15,
         1,
         {{{31, 31, 31}, {1, 1, 3}}, {{31, 22, 4}, {4, 2, 0}}, {{20, 21, 23}, {2, 2, 3}}}});
}

}  // namespace

// Builds the banks, turns each into file data with writeBsp and registers it under its path in
// out. The builders here pass nothing to one another, and a sprite number means something just
// within its own bank.
KORVANE_GENERATOR(garageBanks) {
    out.add("textures\\menu_items.bsp", writeBsp(makeMenuItems()));
    out.add("textures\\arcade_interface_elements.bsp", writeBsp(makeInterfaceElements()));
    out.add("textures\\car_logos.bsp", writeBsp(makeCarLogos()));
    out.add("textures\\girl_outlines.bsp", writeBsp(makeGirlOutlines()));
    out.add("textures\\animated_arrow.bsp", writeBsp(makeAnimatedArrow()));
    out.add("textures\\car_choosing_scrollbar.bsp", writeBsp(makeScrollDots()));
    out.add("textures\\gradients.bsp", writeBsp(makeGradients()));
    out.add("textures\\tuning_icons.bsp", writeBsp(makeTuningIcons()));
    // The race icons' file gets the complete menu bank, built a second time, so its sprite numbers
    // match menu_items and a change to makeMenuItems alters both files.
    out.add("textures\\race_icons.bsp", writeBsp(makeMenuItems()));
    out.add("textures\\font16pt_Kartika.bsp", writeBsp(makeFont16()));
}
