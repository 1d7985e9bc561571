#pragma once
// Writer of "game\camera.bin" (layout in race/CameraPathFormat.h).
#include <cstdint>
#include <vector>

#include "race/CameraPathFormat.h"

std::vector<uint8_t> writeCameraPaths(const std::vector<std::vector<camerafile::Key>>& paths);
