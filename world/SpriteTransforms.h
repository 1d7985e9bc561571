#pragma once
// The two transforms with which the traffic, the effects and the race frame place
// their sprites in the current matrix of the scene's render queue.
#include "gfx/Matrix34.h"
#include "gfx/Vec3.h"

class Billboard;
class Scene;

// The camera x and y of point under m (out.z is left as it is: callers that need
// the depth have it already).
void projectToScreen(const Matrix34& m, const Vec3& point, Vec3& out);

// Projects b at point (in the space of the current matrix) and files it; false,
// with nothing filed, when the point's camera z lies outside -32767..-65.
bool queueBillboard(Scene& scene, Billboard& b, const Vec3& point);
