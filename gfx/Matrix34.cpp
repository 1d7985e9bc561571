#include "gfx/Matrix34.h"

namespace {

// Sums of products run in 64 bits; a result that cannot fit 32 bits keeps its
// low 32 bits, as the device's own wrapping products did.
int32_t low32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// (x, y, z) x the column j of r, >> 14.
int32_t rowTimesColumn(int64_t x, int64_t y, int64_t z, const int32_t r[3][3], int j) {
    return low32((x * r[0][j] + y * r[1][j] + z * r[2][j]) >> kUnitShift);
}

Matrix34 rotationY(int32_t a) {
    const int32_t s = fixSin(a);
    const int32_t c = fixCos(a);
    Matrix34 m;
    m.r[0][0] = c;
    m.r[0][2] = -s;
    m.r[2][0] = s;
    m.r[2][2] = c;
    return m;
}

// Rows p and q of r become (c p + s q, c q - s p) >> 14, the product of a turn in the
// plane of p and q (the other row of the turn a unit row) with r; the translation
// is kept (the turn has none). The same values as multiplying by the turn's matrix.
void turnRows(int32_t (&r)[3][3], int p, int q, int32_t a) {
    const int64_t s = fixSin(a), c = fixCos(a);
    for (int j = 0; j < 3; ++j) {
        const int64_t rp = r[p][j], rq = r[q][j];
        r[p][j] = low32((c * rp + s * rq) >> kUnitShift);
        r[q][j] = low32((c * rq - s * rp) >> kUnitShift);
    }
}

}  // namespace

void Matrix34::multiply(const Matrix34& b) {
    const Matrix34 a = *this;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[i][j] = rowTimesColumn(b.r[i][0], b.r[i][1], b.r[i][2], a.r, j);
    }
    tx = wrapAdd(a.tx, rowTimesColumn(b.tx, b.ty, b.tz, a.r, 0));
    ty = wrapAdd(a.ty, rowTimesColumn(b.tx, b.ty, b.tz, a.r, 1));
    tz = wrapAdd(a.tz, rowTimesColumn(b.tx, b.ty, b.tz, a.r, 2));
}

void Matrix34::multiplyMirrorX(const Matrix34& b) {
    Matrix34 m = b;
    m.r[0][1] = wrapSub(0, m.r[0][1]);
    m.r[0][2] = wrapSub(0, m.r[0][2]);
    m.r[1][0] = wrapSub(0, m.r[1][0]);
    m.r[2][0] = wrapSub(0, m.r[2][0]);
    m.tx = wrapSub(0, m.tx);
    multiply(m);
}

void Matrix34::scale(int32_t s) {
    const int64_t d = int64_t{s} * 64;  // s / 256 in 2.14
    for (auto& row : r) {
        for (auto& e : row) e = low32((d * e) >> kUnitShift);
    }
}

void Matrix34::translateLocal(int32_t x, int32_t y, int32_t z) {
    tx = wrapAdd(tx, rowTimesColumn(x, y, z, r, 0));
    ty = wrapAdd(ty, rowTimesColumn(x, y, z, r, 1));
    tz = wrapAdd(tz, rowTimesColumn(x, y, z, r, 2));
}

void Matrix34::setRotationY(int32_t angle) {
    *this = rotationY(angle);
}
void Matrix34::rotateX(int32_t angle) {
    turnRows(r, 1, 2, angle);
}
void Matrix34::rotateY(int32_t angle) {
    turnRows(r, 2, 0, angle);
}
void Matrix34::rotateZ(int32_t angle) {
    turnRows(r, 0, 1, angle);
}

Vec3 Matrix34::rotate(const Vec3& p) const {
    return Vec3(rowTimesColumn(p.x, p.y, p.z, r, 0), rowTimesColumn(p.x, p.y, p.z, r, 1),
                rowTimesColumn(p.x, p.y, p.z, r, 2));
}

Vec3 Matrix34::transform(const Vec3& p) const {
    const Vec3 q = rotate(p);
    return Vec3(wrapAdd(tx, q.x), wrapAdd(ty, q.y), wrapAdd(tz, q.z));
}

bool Matrix34::operator==(const Matrix34& o) const {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (r[i][j] != o.r[i][j]) return false;
        }
    }
    return tx == o.tx && ty == o.ty && tz == o.tz;
}
