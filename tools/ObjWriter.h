#pragma once
// Writer of the ".obj" mesh file (layout in gfx/ObjFormat.h).
#include <cstdint>
#include <vector>

#include "gfx/ObjFormat.h"

// The file's bytes. The face records are stored as given: the game takes their
// corners as (i1, i0, i2), so a face meant to wind a, b, c is stored as b, a, c
// (see objFace). Empty when a count or an index does not fit the format.
std::vector<uint8_t> writeObj(const obj::File& f);

// The record of a face whose corners, as the game reads them, are a, b, c with
// the texel bytes (u, v) of each, in mapping mode m.
obj::FaceRecord objFace(int a, int b, int c, const uint8_t ua[2], const uint8_t ub[2],
                        const uint8_t uc[2], int m);
