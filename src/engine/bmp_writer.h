#pragma once
// Windows bitmap files written by the engine. Internal: not for other layers.
#include <cstdint>
#include <vector>

namespace tarvex::engine::detail {

//! 24-bit bottom-up BMP of 32-bit native-endian xRGB pixels (cairo RGB24 or
//! ARGB32 on white), `stride` bytes per source row.
std::vector<std::uint8_t> bmp_24(const unsigned char* pixels, int width, int height, int stride);

//! 1-bit BMP with the palette black (index 0) and white (index 1); `dark`
//! holds width * height entries row-major from the top, non-zero = black.
std::vector<std::uint8_t> bmp_1(const std::vector<std::uint8_t>& dark, int width, int height);

}  // namespace tarvex::engine::detail
