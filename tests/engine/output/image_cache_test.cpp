#include "engine/image_cache.h"
#include "engine/qr.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include "engine/render.h"
#include "output_test_support.h"
#include "platform/error.h"
#include "../../support/large_pictures.h"

namespace tarvex::engine {
namespace {

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* px = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const std::uint32_t*>(px + y * cairo_image_surface_get_stride(s) + 4 * x) &
           0xFFFFFF;
}

// The alpha byte of a pixel, in its place.
std::uint32_t alpha_of(cairo_surface_t* s, int x, int y) {
    const unsigned char* px = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const std::uint32_t*>(px + y * cairo_image_surface_get_stride(s) + 4 * x) &
           0xFF000000u;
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
    // Only the content identifies a picture: the same bytes under another
    // name, or none, are the same picture ...
    ImageData b{a.bytes, {}};
    ImageData c{a.bytes, "c"};
    cairo_surface_t* by_content = cached_image_surface(b);
    cairo_surface_t* by_content_again = cached_image_surface(c);
    EXPECT_EQ(by_content, first);
    EXPECT_EQ(by_content_again, first);
    EXPECT_EQ(image_cache_bytes(), after_one);
    for (cairo_surface_t* s : {first, again, by_content, by_content_again}) cairo_surface_destroy(s);
    clear_image_cache();
    EXPECT_EQ(image_cache_bytes(), 0u);
}

// A report writes its pictures under the same file names as the report
// before it: the name must never bring back the earlier picture.
TEST(ImageCache, OtherBytesUnderTheSameNameAreAnotherPicture) {
    const std::string name = "file:/pics/1_WBC散点图.png";
    const ImageData first{test::signature_png(120, 40, 1), name};
    const ImageData second{test::signature_png(90, 70, 2), name};
    EXPECT_EQ(image_size(first).width, 120);
    EXPECT_EQ(image_size(second).width, 90);
    EXPECT_EQ(image_size(second).height, 70);
    EXPECT_EQ(image_size(first).height, 40);
    // Same size, other pixels: still told apart.
    const ImageData third{test::signature_png(120, 40, 3), name};
    cairo_surface_t* a = cached_image_surface(first);
    cairo_surface_t* b = cached_image_surface(third);
    EXPECT_NE(a, b);
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
}

// Every kind of PNG reads pixel for pixel as cairo's own reader reads it:
// palettes with and without transparency, one-bit and 16-bit grey with
// alpha, 8- and 16-bit RGBA, interlaced RGB.
TEST(ImageCache, PngKindsReadAsCairoReadsThem) {
    test::TempDir dir;
    const struct {
        const char* name;
        const char* convert;
    } kinds[] = {
        {"palette", "-size 37x23 gradient:black-white -colors 16 png8:"},
        {"palette, transparent", "-size 37x23 xc:white -fill red -draw 'rectangle 5,5 20,15' -transparent white png8:"},
        {"one-bit grey", "-size 37x23 pattern:checkerboard -monochrome png:"},
        {"16-bit grey and alpha", "-size 37x23 gradient:black-white -alpha set -channel A -fx j/h +channel "
                                  "-colorspace gray png:"},
        {"RGBA", "-size 37x23 gradient:red-blue -alpha set -channel A -evaluate set 60% +channel png32:"},
        {"16-bit RGBA", "-size 37x23 gradient:red-blue -depth 16 -alpha set -channel A -fx i/w +channel png64:"},
        {"interlaced RGB", "-size 37x23 gradient:red-blue -interlace PNG png24:"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string file = dir.file("p.png");
        ASSERT_EQ(test::run(std::string("convert ") + k.convert + test::quote(file)).exit_code, 0);
        cairo_surface_t* theirs = cairo_image_surface_create_from_png(file.c_str());
        ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
        cairo_surface_t* ours = cached_image_surface(ImageData{test::read_bytes(file), {}});
        ASSERT_EQ(cairo_image_surface_get_format(ours), cairo_image_surface_get_format(theirs));
        ASSERT_EQ(cairo_image_surface_get_width(ours), 37);
        ASSERT_EQ(cairo_image_surface_get_height(ours), 23);
        const std::uint32_t mask =
            cairo_image_surface_get_format(theirs) == CAIRO_FORMAT_ARGB32 ? 0xFFFFFFFFu : 0x00FFFFFFu;
        int differing = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                differing += (pixel(ours, x, y) | (alpha_of(ours, x, y) & mask)) !=
                             (pixel(theirs, x, y) | (alpha_of(theirs, x, y) & mask));
            }
        EXPECT_EQ(differing, 0);
        cairo_surface_destroy(ours);
        cairo_surface_destroy(theirs);
    }
}

// The 12,000 x 12,000 pictures a laboratory device may store, made once.
const std::vector<std::uint8_t>& huge(PictureFormat format) {
    static const std::vector<std::uint8_t> png = tarvex::test::large_png(12000, 12000);
    static const std::vector<std::uint8_t> jpeg = tarvex::test::large_jpeg(12000, 12000);
    return format == PictureFormat::Png ? png : jpeg;
}

// A huge picture costs what it is drawn at: decoded at least at the size it
// is drawn and at most twice that each way, never above 16 million pixels
// when drawn at its own size; its pixels still show what it holds.
TEST(ImageCache, LargePicturesDecodeAtTheSizeTheyAreDrawn) {
    const Rect box{0, 0, 100, 75};  // points
    const ImageSize want = decode_target(box, true);
    EXPECT_EQ(want, (ImageSize{417, 313}));  // 300 dpi
    EXPECT_EQ(decode_target(box, false), ImageSize{});
    const struct {
        const char* what;
        PictureFormat format;
        ImageSize want, decoded;
    } cases[] = {
        {"PNG drawn in the box", PictureFormat::Png, want, {429, 429}},        // blocks of 28 x 28
        {"JPEG drawn in the box", PictureFormat::Jpeg, want, {500, 500}},      // 1/8, then blocks of 3 x 3
        {"PNG at its own size", PictureFormat::Png, {}, {4000, 4000}},         // the cap: blocks of 3 x 3
        {"JPEG at its own size", PictureFormat::Jpeg, {}, {3000, 3000}},       // the cap: 2/8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_image_cache();
        const ImageData image{huge(c.format), "file:/pics/huge"};
        cairo_surface_t* s = cached_image_surface(image, c.want);
        const ImageSize decoded{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
        EXPECT_EQ(decoded, c.decoded);
        EXPECT_EQ(picture_own_size(s), (ImageSize{12000, 12000}));
        EXPECT_LE(double(decoded.width) * decoded.height, 16e6);
        EXPECT_LT(pixel(s, decoded.width / 4, decoded.height / 2) & 0xFF, 0x20u);
        EXPECT_GT(pixel(s, decoded.width * 3 / 4, decoded.height / 2) & 0xFF, 0xE0u);
        // Nothing larger was ever held.
        EXPECT_LE(image_cache_peak_bytes(), std::size_t(decoded.width) * decoded.height * 4 + image.bytes.size());
        // Same bytes, same size: the same decoding; another size: another.
        cairo_surface_t* again = cached_image_surface(ImageData{image.bytes, {}}, c.want);
        EXPECT_EQ(again, s);
        const PictureDecoding how = decode_picture(image, {40, 40});
        EXPECT_EQ(how.format, c.format);
        EXPECT_EQ(how.own, (ImageSize{12000, 12000}));
        EXPECT_NE(how.decoded, decoded);
        for (cairo_surface_t* x : {s, again}) cairo_surface_destroy(x);
    }
    clear_image_cache();
    EXPECT_EQ(image_cache_peak_bytes(), 0u);
}

// Pictures of ordinary size decode whole, whatever box they are drawn in.
TEST(ImageCache, OrdinaryPicturesDecodeAtTheirOwnSize) {
    const std::vector<std::uint8_t> bytes = tarvex::test::large_png(1600, 1200);
    const PictureDecoding how = decode_picture(ImageData{bytes, {}}, {20, 20});
    EXPECT_EQ(how.own, (ImageSize{1600, 1200}));
    EXPECT_EQ(how.decoded, how.own);
    // One just past the threshold, drawn at more than half its size, too.
    const PictureDecoding wide = decode_picture(ImageData{tarvex::test::large_png(2500, 2000), {}}, {1300, 1100});
    EXPECT_EQ(wide.decoded, wide.own);
}

// A JPEG drawn from its own pixels goes into a PDF as the bytes it is; one
// decoded smaller goes as the pixels drawn.
TEST(ImageCache, PdfCarriesJpegBytesOfPicturesDecodedAtTheirOwnSize) {
    test::TempDir dir;
    const auto small = std::make_shared<const ImageData>(ImageData{tarvex::test::large_jpeg(640, 480), {}});
    const auto large = std::make_shared<const ImageData>(ImageData{huge(PictureFormat::Jpeg), {}});
    PreparedReport report;
    Page page;
    page.items.push_back(ImageItem{{20, 20, 200, 150}, small, true, true, {}});
    page.items.push_back(ImageItem{{20, 300, 100, 75}, large, true, true, {}});
    report.pages.push_back(page);
    const std::string pdf = dir.file("p.pdf");
    export_pdf(report, pdf);
    const std::string list = test::run("pdfimages -list " + test::quote(pdf)).output;
    EXPECT_NE(list.find(" 640   480  gray    1   8  jpeg "), std::string::npos) << list;
    EXPECT_NE(list.find(" 500   500  "), std::string::npos) << list;
    EXPECT_EQ(list.find("12000"), std::string::npos) << list;
}

TEST(ImageCache, TwoColourPicturesAreKnown) {
    const QrSymbol qr = QrSymbol::encode("https://lab.example/r/1", 4);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool two_colours;
    } cases[] = {
        {"QR bitmap", qr.to_bmp(), true},
        {"24-bit two-pixel bitmap", bmp24_2x2(), false},
        {"signature with grey edges", test::signature_png(80, 30, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cairo_surface_t* s = cached_image_surface(ImageData{c.bytes, {}});
        EXPECT_EQ(is_two_colour_picture(s), c.two_colours);
        cairo_surface_destroy(s);
    }
}

}  // namespace
}  // namespace tarvex::engine
