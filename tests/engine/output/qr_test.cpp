#include "engine/qr.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include "engine/image_cache.h"
#include "output_test_support.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

using test::quote;
using test::run;

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// zbarimg's reading of a QR BMP, enlarged first (each pixel to 8 x 8, read
// back through our own BMP decoder): one pixel per module is below what a
// scanner resolves.
std::string scan_bmp(const std::vector<std::uint8_t>& bmp, const test::TempDir& dir) {
    const std::string big = dir.file("qr-big.png");
    cairo_surface_t* small = cached_image_surface(ImageData{bmp, {}});
    const int side = cairo_image_surface_get_width(small) * 8;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(out);
    cairo_scale(cr, 8, 8);
    cairo_set_source_surface(cr, small, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(cairo_surface_write_to_png(out, big.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(out);
    cairo_surface_destroy(small);
    return run("zbarimg -q --raw " + quote(big) + " 2>/dev/null").output;
}

TEST(QrSymbol, MatrixHasQuietZoneAndFinderPatterns) {
    const QrSymbol s = QrSymbol::encode("ABC123", 4);
    EXPECT_EQ(s.quiet_zone(), 4);
    EXPECT_EQ(s.size(), 21 + 8);  // version 1 with the quiet zone on both sides
    for (int i = 0; i < s.size(); ++i) {
        for (int q = 0; q < 4; ++q) {
            EXPECT_FALSE(s.dark(q, i));
            EXPECT_FALSE(s.dark(i, q));
            EXPECT_FALSE(s.dark(s.size() - 1 - q, i));
            EXPECT_FALSE(s.dark(i, s.size() - 1 - q));
        }
    }
    // Top-left finder: a dark 7x7 ring with a light ring inside and a 3x3 core.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(s.dark(4, 4 + i));
        EXPECT_TRUE(s.dark(10, 4 + i));
        EXPECT_TRUE(s.dark(4 + i, 4));
        EXPECT_TRUE(s.dark(4 + i, 10));
    }
    EXPECT_FALSE(s.dark(5, 5));
    EXPECT_TRUE(s.dark(7, 7));
    EXPECT_FALSE(s.dark(-1, 0));
    EXPECT_FALSE(s.dark(0, s.size()));

    EXPECT_EQ(QrSymbol::encode("ABC123", 0).size(), 21);
    EXPECT_EQ(QrSymbol::encode("ABC123", 100).size(), 221);
}

TEST(QrSymbol, RejectsWhatNoSymbolCarries) {
    EXPECT_THROW(QrSymbol::encode(""), Error);
    EXPECT_THROW(QrSymbol::encode("x", -1), Error);
    EXPECT_THROW(QrSymbol::encode("x", 101), Error);
    EXPECT_THROW(QrSymbol::encode(std::string(4000, 'x')), Error);  // beyond version 40 at level L
    EXPECT_NO_THROW(QrSymbol::encode(std::string(2900, 'x')));
}

TEST(QrSymbol, BitmapIsOnePixelPerModuleBlackOnWhite) {
    const QrSymbol s = QrSymbol::encode("检验报告 20261212001");
    const std::vector<std::uint8_t> bmp = s.to_bmp();
    ASSERT_GT(bmp.size(), 62u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp, 2), bmp.size());
    EXPECT_EQ(int(le32(bmp, 18)), s.size());
    EXPECT_EQ(int(le32(bmp, 22)), s.size());

    // Decoded by our own reader, every pixel is pure black or pure white and
    // matches its module.
    ImageData data{bmp, {}};
    cairo_surface_t* surface = cached_image_surface(data);
    ASSERT_EQ(cairo_image_surface_get_width(surface), s.size());
    ASSERT_EQ(cairo_image_surface_get_height(surface), s.size());
    const unsigned char* px = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int r = 0; r < s.size(); ++r)
        for (int c = 0; c < s.size(); ++c) {
            const std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(px + r * stride + 4 * c) & 0xFFFFFF;
            EXPECT_EQ(v, s.dark(r, c) ? 0x000000u : 0xFFFFFFu) << r << "," << c;
        }
    cairo_surface_destroy(surface);
}

TEST(QrSymbol, ScannerReadsUtf8TextBack) {
    test::TempDir dir;
    const char* texts[] = {"20261212001", "https://lis.example/r?id=42&k=x", "检验报告:张三 血常规 正常"};
    for (const char* text : texts) {
        const std::string scanned = scan_bmp(QrSymbol::encode(text).to_bmp(), dir);
        EXPECT_EQ(scanned, std::string(text) + "\n");
    }
}

}  // namespace
}  // namespace tarvex::engine
