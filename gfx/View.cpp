#include "gfx/View.h"

void View::setPose(const Vec3& position, int32_t pitch_, int32_t heading_, int32_t roll_,
                   const Matrix34& extra) {
    x = position.x;
    y = position.y;
    z = position.z;
    pitch = pitch_;
    heading = heading_;
    roll = roll_;

    // About X by -pitch, then the more local turns: roll, heading, extra, position.
    Matrix34 m;
    m.r[1][1] = fixCos(pitch);
    m.r[1][2] = -fixSin(pitch);
    m.r[2][1] = fixSin(pitch);
    m.r[2][2] = fixCos(pitch);
    m.rotateZ(wrapSub(0, roll));
    m.rotateY(wrapSub(0, heading));
    m.multiply(extra);
    m.translateLocal(wrapSub(0, x), wrapSub(0, y), wrapSub(0, z));
    matrix = m;
}
