#pragma once
// Pictures of any size made row by row, as a scanner or an analyser writes
// them, without holding all their pixels: grey, the left half black and the
// right half white (so that a picture decoded smaller can still be told
// right from wrong). Tests using these link zlib and libjpeg.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace tarvex::test {

inline std::vector<std::uint8_t> large_png(int width, int height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto put32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(std::uint8_t(v >> s));
    };
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& body) {
        put32(std::uint32_t(body.size()));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), body.begin(), body.end());
        put32(std::uint32_t(crc32(0, &png[start], uInt(png.size() - start))));
    };
    std::vector<std::uint8_t> header = {
        std::uint8_t(width >> 24), std::uint8_t(width >> 16), std::uint8_t(width >> 8), std::uint8_t(width),
        std::uint8_t(height >> 24), std::uint8_t(height >> 16), std::uint8_t(height >> 8), std::uint8_t(height),
        8, 0, 0, 0, 0};  // 8-bit grey, not interlaced
    chunk("IHDR", header);

    std::vector<std::uint8_t> row(std::size_t(width) + 1, 0xFF);
    for (int x = 0; x < width / 2; ++x) row[std::size_t(x) + 1] = 0;
    row[0] = 0;  // no filter
    z_stream z{};
    deflateInit(&z, 1);
    std::vector<std::uint8_t> idat, out(1 << 16);
    for (int y = 0; y <= height; ++y) {
        z.next_in = y < height ? row.data() : nullptr;
        z.avail_in = y < height ? uInt(row.size()) : 0;
        const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            idat.insert(idat.end(), out.data(), out.data() + (out.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in != 0));
    }
    deflateEnd(&z);
    chunk("IDAT", idat);
    chunk("IEND", {});
    return png;
}

inline std::vector<std::uint8_t> large_jpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 50, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width), 0xFF);
    for (int x = 0; x < width / 2; ++x) row[std::size_t(x)] = 0;
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

}  // namespace tarvex::test
