/*
 * Builds Windows BMP files in memory. headers() lays out the 14-byte file header and the 40-byte
 * info header, with any palette space zero-filled after them. bmp_24 and bmp_1 then append pixel
 * rows from the bottom row up, each row padded to a multiple of four bytes. Every multi-byte field
 * is written little-endian by put16 and put32.
 */
#include "engine/bmp_writer.h"

#include <cstring>

#include "platform/error.h"

namespace tarvex::engine::detail {
namespace {

// Little-endian: low byte first, as the BMP format stores it.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// File header and BITMAPINFOHEADER; the caller appends palette and pixels.
std::vector<std::uint8_t> headers(int width, int height, int bpp, std::uint32_t palette_entries,
                                  std::size_t pixel_bytes) {
    if (width <= 0 || height <= 0) throw Error("bitmap size must be positive");
    // Each palette entry takes four bytes, so two entries put the pixels at offset 62. The
    // compression field is left zero by the zero fill.
    const std::size_t offset = 14 + 40 + 4 * std::size_t(palette_entries);
    std::vector<std::uint8_t> b(offset, 0);
    b.reserve(offset + pixel_bytes);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, std::uint32_t(offset + pixel_bytes));
    put32(b, 10, std::uint32_t(offset));
    put32(b, 14, 40);
    put32(b, 18, std::uint32_t(width));
    // A positive height marks the rows as stored bottom-up, which is why the writers loop from
    // height - 1 down.
    put32(b, 22, std::uint32_t(height));
    put16(b, 26, 1);
    put16(b, 28, std::uint16_t(bpp));
    put32(b, 34, std::uint32_t(pixel_bytes));
    put32(b, 38, 3780);  // 96 dpi in pixels per metre
    put32(b, 42, 3780);
    put32(b, 46, palette_entries);
    return b;
}

}  // namespace

std::vector<std::uint8_t> bmp_24(const unsigned char* pixels, int width, int height, int stride) {
    // Three bytes per pixel, rounded up to four: width 5 needs 15 bytes and gets 16.
    const std::size_t row = ((std::size_t(width) * 3 + 3) / 4) * 4;
    std::vector<std::uint8_t> b = headers(width, height, 24, 0, row * height);
    std::vector<std::uint8_t> line(row, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            // The low byte of each native xRGB word is blue, which BMP stores first, followed by
            // green and then red.
            line[3 * x] = src[x] & 0xFF;
            line[3 * x + 1] = (src[x] >> 8) & 0xFF;
            line[3 * x + 2] = (src[x] >> 16) & 0xFF;
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

std::vector<std::uint8_t> bmp_1(const std::vector<std::uint8_t>& dark, int width, int height) {
    if (dark.size() != std::size_t(width) * std::size_t(height))
        throw Error("bitmap module count does not match its size");
    // One bit per pixel, padded to whole 32-bit words: width 10 gives 4 bytes.
    const std::size_t row = ((std::size_t(width) + 31) / 32) * 4;
    std::vector<std::uint8_t> b = headers(width, height, 1, 2, row * height);
    // Palette: 0 black, 1 white (blue, green, red, reserved).
    const std::uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(b.data() + 14 + 40, palette, sizeof palette);
    std::vector<std::uint8_t> line(row);
    for (int y = height - 1; y >= 0; --y) {
        // Bits are OR-ed in, so the buffer must be cleared again for every row.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < width; ++x)
            if (!dark[std::size_t(y) * width + x]) line[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

}  // namespace tarvex::engine::detail
