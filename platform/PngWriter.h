#pragma once
// Writes RGB565 pixels as a PNG (uncompressed deflate, no library), so that a
// person can look at what a test or a headless run showed.
#include <cstdint>
#include <string>

namespace host {
bool writePng565(const std::string& path, const uint16_t* pixels, int width, int height);
}
