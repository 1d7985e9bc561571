#include "tools/gen/CityProps.h"

#include <algorithm>
#include <cmath>

namespace city {
namespace {

int16_t quarter(double v) {
    const double q = std::round(v / trackfile::kUnitScale);
    return static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, q)));
}

}  // namespace

int Mesh::vertex(const Local& p) {
    // Along (sin h, cos h), left (cos h, -sin h), in the track's x and z.
    const double s = std::sin(heading_), c = std::cos(heading_);
    const double x = p.along * s + p.left * c;
    const double z = p.along * c - p.left * s;
    o_.vertices.push_back(quarter(x));
    o_.vertices.push_back(quarter(p.up));
    o_.vertices.push_back(quarter(z));
    return vertexCount() - 1;
}

uint8_t Mesh::texel(double t) const {
    // 32-wide textures take their coordinates in half texels.
    const double v = std::round(width_ == 32 ? t * 2 : t);
    return static_cast<uint8_t>(std::max(0.0, std::min(255.0, v)));
}

void Mesh::face(int a, int b, int c, double ua, double va, double ub, double vb, double uc,
                double vc) {
    trackfile::ObjectFace f;
    f.a = static_cast<uint8_t>(a);
    f.b = static_cast<uint8_t>(b);
    f.c = static_cast<uint8_t>(c);
    f.texture = texture_;
    f.uv[0][0] = texel(ua), f.uv[0][1] = texel(va);
    f.uv[1][0] = texel(ub), f.uv[1][1] = texel(vb);
    f.uv[2][0] = texel(uc), f.uv[2][1] = texel(vc);
    o_.faces.push_back(f);
}

void Mesh::quad(int a, int b, int c, int d, double u0, double v0, double u1, double v1) {
    // Track meshes are drawn with their back faces culled: the two faces are wound
    // so that the quad shows on the side its corners turn round counter-clockwise
    // ((b - a) x (d - a) points at the viewer).
    face(a, c, b, u0, v0, u1, v1, u1, v0);
    face(a, d, c, u0, v0, u0, v1, u1, v1);
}

void Mesh::twoSidedQuad(int a, int b, int c, int d, double u0, double v0, double u1, double v1) {
    quad(a, b, c, d, u0, v0, u1, v1);
    quad(b, a, d, c, u1, v0, u0, v1);
}

void Mesh::box(const Local& at, double ha, double hl, double h, double u1, double v1, bool top,
               bool ends) {
    const double a0 = at.along - ha, a1 = at.along + ha, l0 = at.left - hl, l1 = at.left + hl;
    const double y0 = at.up, y1 = at.up + h;
    // Footprint first: a corner, its two neighbours, the opposite corner.
    const int b00 = vertex({a0, l0, y0}), b10 = vertex({a1, l0, y0}), b01 = vertex({a0, l1, y0});
    const int b11 = vertex({a1, l1, y0});
    const int t00 = vertex({a0, l0, y1}), t10 = vertex({a1, l0, y1}), t01 = vertex({a0, l1, y1});
    const int t11 = vertex({a1, l1, y1});
    // Row 0 of a side texture is at the ground.
    if (ends) quad(b00, b10, t10, t00, 0, 0, u1, v1);
    quad(b10, b11, t11, t10, 0, 0, u1, v1);
    if (ends) quad(b11, b01, t01, t11, 0, 0, u1, v1);
    quad(b01, b00, t00, t01, 0, 0, u1, v1);
    if (top) quad(t00, t10, t11, t01, 0, 0, u1, v1);
}

void Mesh::prism(const Local& base, double radius, double height, int sides, double u1, double v1,
                 bool top, double topRadius) {
    if (topRadius < 0) topRadius = radius;
    const int first = vertexCount();
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * 3.14159265358979 * i / sides;
        vertex({base.along + radius * std::cos(a), base.left + radius * std::sin(a), base.up});
        vertex({base.along + topRadius * std::cos(a), base.left + topRadius * std::sin(a),
                base.up + height});
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const int b0 = first + 2 * i, t0 = b0 + 1, b1 = first + 2 * j, t1 = b1 + 1;
        quad(b0, b1, t1, t0, u1 * i / sides, 0, u1 * (i + 1) / sides, v1);
    }
    if (top && topRadius > 0) {
        for (int i = 1; i + 1 < sides; ++i) {
            face(first + 1, first + 2 * i + 3, first + 2 * i + 1, 0, 0, u1 / 4, v1 / 4, u1 / 4, 0);
        }
    }
}

void Mesh::panel(const Local& a, const Local& b, double h, double u0, double u1, double v1) {
    const int p = vertex(a), q = vertex(b);
    const int r = vertex({b.along, b.left, b.up + h}), s = vertex({a.along, a.left, a.up + h});
    twoSidedQuad(p, q, r, s, u0, 0, u1, v1);
}

uint8_t Props::texture(const std::string& name) {
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i] == name) return static_cast<uint8_t>(i);
    }
    textures.push_back(name);
    return static_cast<uint8_t>(textures.size() - 1);
}

trackfile::ObjectRecord& Props::add(const Road& road, int segment, double f, double across,
                                    char type, bool everySegment) {
    const int n = road.segmentCount();
    segment = ((segment % n) + n) % n;
    // Segment 0 would read as n on the reverse track: such an object goes to the
    // start of segment 1.
    if (segment == 0) segment = 1, f = 0;
    const Place p = placeOn(road, segment, f, across);
    trackfile::ObjectRecord o;
    o.position[0] = quarter(p.x);
    o.position[1] = quarter(p.y);
    o.position[2] = quarter(p.z);
    o.radius = quarter(120);
    o.type = static_cast<int8_t>(type);
    o.segment = everySegment ? trackfile::kEverySegment : static_cast<uint16_t>(segment);
    objects.objects.push_back(o);
    return objects.objects.back();
}

double Props::headingAt(const Road& road, int segment) {
    const int n = road.segmentCount();
    return road.sections[((segment - 1) % n + n) % n].heading;
}

bool steady(const Road& road, int s) {
    const int n = road.segmentCount();
    const int a = ((s - 1) % n + n) % n, b = ((s % n) + n) % n;
    double turn = std::fabs(road.sections[b].heading - road.sections[a].heading);
    turn = std::min(turn, 2 * 3.14159265358979 - turn);
    return road.profile[a] == road.profile[b] && turn < 0.15;
}

void addPickups(Props& props, const Road& road, const std::vector<Profile>& profiles, int count) {
    const int n = road.segmentCount();
    const char kinds[6] = {'N', 'Q', 'N', 'K', 'Q', 'N'};
    // Away from the start straight (both directions start on it) and its ends.
    const int first = road.startSegment + road.startStraightSegments + 4;
    const int last = n + road.startSegment - 4;
    for (int i = 0; i < count; ++i) {
        int s = first + (last - first) * (2 * i + 1) / (2 * count);
        while (!steady(road, s % n) && s < last) ++s;
        s %= n;
        const Profile& p = profiles[road.profile[s]];
        const double lane = p.halfRoad / 2 * (i % 2 ? -1 : 1);
        addPickup(props, road, s, 0.5, lane, kinds[i % 6]);
    }
}

}  // namespace city

namespace city {

namespace {

// A lamp's head at the arm's end, then padding up to the glow vertices: 31 and 34
// are the lamp, just under the head.
void addLampHead(trackfile::ObjectRecord& o, Mesh& m, double height, double reach) {
    m.box({0, reach, height - 14}, 10, 8, 10, 16, 8, true);
    const Local head{0, reach, height - 16};
    while (m.vertexCount() < 31) m.vertex(head);
    for (int i = 0; i < 4; ++i) m.vertex(head);
    o.radius = static_cast<int16_t>(std::lround(height / 4));
}

}  // namespace

void addLamp(Props& props, const Road& road, int s, double f, double across, double height,
             double reach, uint8_t texture, int textureWidth) {
    trackfile::ObjectRecord& o = props.add(road, s, f, across, 'A');
    Mesh m(o, Props::headingAt(road, s));
    m.use(texture, textureWidth);
    m.box({0, 0, 0}, 6, 6, height, 8, 60, false);  // the pole
    // The arm, its ends inside the pole and the head.
    m.box({0, reach / 2, height - 6}, 4, std::fabs(reach) / 2 + 2, 6, 8, 4, true, false);
    addLampHead(o, m, height, reach);
}

void addWallLantern(Props& props, const Road& road, int s, double f, double across, double back,
                    double height, double reach, uint8_t texture, int textureWidth) {
    trackfile::ObjectRecord& o = props.add(road, s, f, across, 'A');
    Mesh m(o, Props::headingAt(road, s));
    m.use(texture, textureWidth);
    // The bracket from inside the front to inside the head.
    const double wall = reach < 0 ? back : -back;
    const double from = std::min(wall, reach), to = std::max(wall, reach);
    m.box({0, (from + to) / 2, height - 6}, 4, (to - from) / 2 + 2, 6, 8, 4, true, false);
    addLampHead(o, m, height, reach);
}

void addPickup(Props& props, const Road& road, int s, double f, double across, char type) {
    trackfile::ObjectRecord& o = props.add(road, s, f, across, type);
    Mesh m(o, 0);
    m.vertex({0, 0, 128});  // the sprite's centre: a 256-unit sprite standing on the road
}

void addBreakable(Props& props, const Road& road, int s, double f, double across, uint8_t texture,
                  int textureWidth, double halfAlong, double halfLeft, double height) {
    trackfile::ObjectRecord& o = props.add(road, s, f, across, 'D');
    Mesh m(o, Props::headingAt(road, s));
    m.use(texture, textureWidth);
    m.box({0, 0, 0}, halfAlong, halfLeft, height, textureWidth - 1, textureWidth - 1);
    o.radius = static_cast<int16_t>(std::lround(std::max(halfAlong, halfLeft) / 4));
}

trackfile::ObjectRecord& addBlock(Props& props, const Road& road, int s, double f, double across,
                                  uint8_t texture, int textureWidth, double halfAlong,
                                  double halfLeft, double height, double u1, double v1) {
    trackfile::ObjectRecord& o = props.add(road, s, f, across, 'S');
    Mesh m(o, Props::headingAt(road, s));
    m.use(texture, textureWidth);
    m.box({0, 0, 0}, halfAlong, halfLeft, height, u1, v1);
    o.radius =
        static_cast<int16_t>(std::lround(std::max(std::max(halfAlong, halfLeft), height) / 4));
    return o;
}

void addRamp(Props& props, const Road& road, int s, int side, double halfRoad, uint8_t texture,
             double length, double rise) {
    const double heading = Props::headingAt(road, s);
    // Clear of the outer lane (halfway to the edge) by a car's half width and more.
    const double inner = halfRoad / 2 + 40, outer = halfRoad - 12;
    const double across = side * (inner + outer) / 2, halfWidth = (outer - inner) / 2;
    const double ha = length / 2;
    // Two wedges back to back on the one footprint, their high ends meeting in
    // its middle at half the rise (the slope of one wedge over the whole length):
    // the road is raced both ways, and the back of a single wedge would be a wall
    // in the outer lane of the reversed race. Each is drawn as one wedge over the
    // whole footprint, squeezed into the half its way meets first.
    for (const int way : {1, -1}) {
        auto at = [way, ha](double along, double left, double up) {
            return way > 0 ? Local{along / 2 - ha / 2, left, up / 2}
                           : Local{ha / 2 - along / 2, -left, up / 2};
        };
        // The contact box: footprint corners 0..3, and the wedge's direction from
        // vertex 6 to vertex 4 (toward its high end and up).
        trackfile::ObjectRecord& j = props.add(road, s, 0.5, across, 'J');
        {
            Mesh m(j, heading);
            m.vertex(at(-ha, -halfWidth, 0));
            m.vertex(at(ha, -halfWidth, 0));
            m.vertex(at(-ha, halfWidth, 0));
            m.vertex(at(ha, halfWidth, 0));
            m.vertex(at(ha, 0, rise));
            m.vertex(at(0, 0, rise / 2));
            m.vertex(at(-ha, 0, 0));
            j.radius = static_cast<int16_t>(std::lround(ha / 4));
        }
        trackfile::ObjectRecord& w = props.add(road, s, 0.5, across, 'S');
        Mesh m(w, heading);
        m.use(texture, 64);
        const int a = m.vertex(at(-ha, -halfWidth, 0)), b = m.vertex(at(-ha, halfWidth, 0));
        const int c = m.vertex(at(ha, halfWidth, 0)), d = m.vertex(at(ha, -halfWidth, 0));
        const int e = m.vertex(at(ha, halfWidth, rise)), g = m.vertex(at(ha, -halfWidth, rise));
        m.quad(a, g, e, b, 0, 0, 63, 63);      // the slope, toward the cars that meet it
        m.face(a, g, d, 0, 0, 63, 16, 63, 0);  // the sides (the backs meet inside the pair)
        m.face(b, c, e, 0, 0, 63, 0, 63, 16);
        w.radius = static_cast<int16_t>(std::lround(ha / 4));
    }
}

void addObstacle(Props& props, const Road& road, int s, double f, uint8_t texture, int textureWidth,
                 double halfAlong, double halfLeft, double height) {
    const double heading = Props::headingAt(road, s);
    trackfile::ObjectRecord& i = props.add(road, s, f, 0, 'I');
    {
        Mesh m(i, heading);
        m.vertex({-halfAlong, -halfLeft, 0});
        m.vertex({halfAlong, -halfLeft, 0});
        m.vertex({-halfAlong, halfLeft, 0});
        m.vertex({halfAlong, halfLeft, 0});
        i.radius = static_cast<int16_t>(std::lround(halfAlong / 4));
    }
    addBlock(props, road, s, f, 0, texture, textureWidth, halfAlong, halfLeft, height,
             textureWidth - 1, textureWidth / 2 - 1);
}

void addPortal(Props& props, const Road& road, int s, double halfOpening, double openingHeight,
               double halfWidth, double height, uint8_t texture, int textureWidth) {
    trackfile::ObjectRecord& o = props.add(road, s + 1, 0.04, 0, 'S');
    Mesh m(o, Props::headingAt(road, s + 1));
    m.use(texture, textureWidth);
    const double pier = (halfWidth - halfOpening) / 2;
    const double v = textureWidth - 1;
    m.box({0, halfOpening + pier, 0}, 30, pier, height, v / 2, v);
    m.box({0, -halfOpening - pier, 0}, 30, pier, height, v / 2, v);
    m.box({0, 0, openingHeight}, 30, halfOpening, height - openingHeight, v, v / 2);
    o.radius = static_cast<int16_t>(std::lround(halfWidth / 4));
}

void addArrowBoard(Props& props, const Road& road, int s, double across, uint8_t board,
                   uint8_t post) {
    // Across the bend's outside, facing the centre line: the board runs along the road.
    trackfile::ObjectRecord& o = props.add(road, s, 0.5, across, 'S');
    Mesh m(o, Props::headingAt(road, s));
    m.use(post, 32);
    m.box({-90, 0, 0}, 4, 4, 200, 8, 31, false);
    m.box({90, 0, 0}, 4, 4, 200, 8, 31, false);
    m.use(board, 64);
    // u runs toward the road's forward direction, so the arrow points along it.
    m.panel({-128, 0, 72}, {128, 0, 72}, 128, 0, 63, 31);
    o.radius = 40;
}

}  // namespace city
