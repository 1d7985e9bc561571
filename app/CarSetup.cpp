/*
 * Converts a set-up to and from its 154-byte record: eight 32-bit values, in an order other than
 * the struct's, then 122 one-byte part states; read and write must keep the same order.
 */
#include "app/CarSetup.h"

bool CarSetup::read(ByteReader& in) {
    model = in.i32();
    paint = in.i32();
    body = in.i32();
    vinylColour = in.i32();
    vinyl = in.i32();
    neon = in.i32();
    wheel = in.i32();
    extra = in.i32();
    for (int32_t& state : parts) state = in.i8();
    return in.ok();
}

void CarSetup::write(ByteWriter& out) const {
    out.i32(model);
    out.i32(paint);
    out.i32(body);
    out.i32(vinylColour);
    out.i32(vinyl);
    out.i32(neon);
    out.i32(wheel);
    out.i32(extra);
    // Each state's low byte.
    for (int32_t state : parts) out.u8(static_cast<uint8_t>(state & 0xFF));
}
