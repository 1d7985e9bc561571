#pragma once
// The five camera paths of "game\camera.bin": the shots of a crash, a busted car
// or a takedown, eye offsets in the car's frame (x to its right, y up, z to its
// rear) with the update at which each is reached.
#include <vector>

#include "race/CameraPathFormat.h"

namespace camerapaths {

std::vector<std::vector<camerafile::Key>> defaultPaths();

}  // namespace camerapaths
