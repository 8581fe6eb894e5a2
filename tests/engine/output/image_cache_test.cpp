#include "engine/image_cache.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include "engine/render.h"
#include "output_test_support.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* px = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const std::uint32_t*>(px + y * cairo_image_surface_get_stride(s) + 4 * x) &
           0xFFFFFF;
}

// A 2x2 bitmap written by hand: bottom-up rows, red/green over blue/white.
std::vector<std::uint8_t> bmp24_2x2() {
    return {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,       // file header
            40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,   // info header
            0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 0, 0, 0, 0, 0,
            255, 0, 0, 255, 255, 255, 0, 0,                       // bottom: blue, white
            0, 0, 255, 0, 255, 0, 0, 0};                          // top: red, green
}

TEST(ImageCache, DecodesPngJpegAndBmp) {
    test::TempDir dir;
    // PNG from cairo.
    ImageData png{test::signature_png(120, 40, 3), {}};
    EXPECT_EQ(image_size(png).width, 120);
    EXPECT_EQ(image_size(png).height, 40);

    // JPEG written by our own page export.
    PreparedReport report;
    report.pages.push_back(Page{200, 100, {RectItem{{0, 0, 100, 100}, kBlack, {}}}});
    const auto files = export_jpeg(report, dir.file("p.jpg"), 1.0);
    ImageData jpeg{test::read_bytes(files.at(0)), {}};
    EXPECT_EQ(image_size(jpeg).width, 267);
    EXPECT_EQ(image_size(jpeg).height, 133);
    cairo_surface_t* s = cached_image_surface(jpeg);
    EXPECT_LT(pixel(s, 20, 50) & 0xFF, 0x20u);   // inside the black rectangle
    EXPECT_GT(pixel(s, 250, 50) & 0xFF, 0xE0u);  // white paper
    cairo_surface_destroy(s);

    // 24-bit BMP, bottom-up.
    ImageData bmp{bmp24_2x2(), {}};
    s = cached_image_surface(bmp);
    EXPECT_EQ(pixel(s, 0, 0), 0xFF0000u);  // red (xRGB)
    EXPECT_EQ(pixel(s, 1, 0), 0x00FF00u);
    EXPECT_EQ(pixel(s, 0, 1), 0x0000FFu);
    EXPECT_EQ(pixel(s, 1, 1), 0xFFFFFFu);
    cairo_surface_destroy(s);

    // Our own 24-bit page bitmaps read back at their size.
    const auto bmps = export_bmp(report, dir.file("p.bmp"), 1.0);
    ImageData page_bmp{test::read_bytes(bmps.at(0)), {}};
    EXPECT_EQ(image_size(page_bmp).width, 267);
    s = cached_image_surface(page_bmp);
    EXPECT_EQ(pixel(s, 20, 50), 0x000000u);
    EXPECT_EQ(pixel(s, 250, 50), 0xFFFFFFu);
    cairo_surface_destroy(s);
}

TEST(ImageCache, BadBytesGiveAClearError) {
    const std::vector<std::uint8_t> good_png = test::signature_png(50, 20, 1);
    const std::vector<std::uint8_t> good_bmp = bmp24_2x2();
    std::vector<std::uint8_t> cases[] = {
        {},
        {'G', 'I', 'F', '8', '9', 'a'},
        {good_png.begin(), good_png.begin() + 40},          // truncated PNG
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'},  // JPEG header only
        {good_bmp.begin(), good_bmp.begin() + 60},          // pixels cut off
        {'B', 'M', 0, 0},
    };
    // A BMP claiming a size no memory should be spent on.
    std::vector<std::uint8_t> huge = good_bmp;
    huge[18] = 0xFF;
    huge[19] = 0xFF;
    huge[20] = 0xFF;
    huge[21] = 0x0F;
    for (auto& bytes : cases) EXPECT_THROW(image_size(ImageData{bytes, {}}), Error);
    EXPECT_THROW(image_size(ImageData{huge, {}}), Error);
}

TEST(ImageCache, DecodesOncePerPicture) {
    clear_image_cache();
    EXPECT_EQ(image_cache_bytes(), 0u);
    ImageData a{test::signature_png(100, 50, 1), "a"};
    cairo_surface_t* first = cached_image_surface(a);
    const std::size_t after_one = image_cache_bytes();
    EXPECT_GE(after_one, 100u * 50 * 4);
    cairo_surface_t* again = cached_image_surface(a);
    EXPECT_EQ(first, again);
    // The same bytes without a key are found by their content.
    ImageData b{a.bytes, {}};
    ImageData c{a.bytes, {}};
    cairo_surface_t* by_content = cached_image_surface(b);
    cairo_surface_t* by_content_again = cached_image_surface(c);
    EXPECT_EQ(by_content, by_content_again);
    EXPECT_EQ(image_cache_bytes(), 2 * after_one);
    for (cairo_surface_t* s : {first, again, by_content, by_content_again}) cairo_surface_destroy(s);
    clear_image_cache();
    EXPECT_EQ(image_cache_bytes(), 0u);
}

}  // namespace
}  // namespace tarvex::engine
