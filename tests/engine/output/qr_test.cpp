#include "engine/qr.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <regex>

#include "engine/code128.h"
#include "engine/image_cache.h"
#include "engine/render.h"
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

// Codes on page images at 96 dpi (JPEG pages, and so HTML page images and
// merged printing) and on a 150-dpi raster of the PDF: each read back by
// zbarimg. The boxes give fractional module sizes (2.3 to 2.9 pixels), where
// smoothing and uneven modules made the codes unreadable.
TEST(CodesOnPages, ReadBackFromJpegPagesAndPdfRasters) {
    const std::string short_text = "https://lab.example/r/2612010001";
    const std::string long_text = "https://lab.example/r/770005?k=测试";
    struct Case {
        const char* what;
        Item item;
        const char* symbology;
        std::string text;
    } cases[] = {
        {"QR bitmap picture, short text", ImageItem{}, "qrcode", short_text},
        {"QR bitmap picture, long UTF-8 text", ImageItem{}, "qrcode", long_text},
        {"QR symbol, long UTF-8 text", QrSymbol::encode(long_text, 4).to_item({40, 40, 96.3, 96.3}, kBlack),
         "qrcode", long_text},
        {"Code 128 of a label", code128::to_item(code128::encode("100026120101"), {40, 40, 190.5, 40}, "", kBlack),
         "code128", "100026120101"},
    };
    // The report's QR picture: one pixel per module, drawn into a box.
    for (int i = 0; i < 2; ++i) {
        const QrSymbol qr = QrSymbol::encode(cases[i].text, 4);
        ImageItem im;
        im.box = {40, 40, qr.size() * 1.95, qr.size() * 1.95};  // 2.6 pixels per module at 96 dpi
        im.image = std::make_shared<ImageData>(ImageData{qr.to_bmp(), {}});
        cases[i].item = im;
    }
    test::TempDir dir;
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedReport report;
        report.pages.emplace_back();
        report.pages[0].items.push_back(c.item);
        const std::string base = dir.file("page" + std::to_string(++k));
        const std::vector<std::string> jpegs = export_jpeg(report, base + ".jpg", 1.0, 90);
        ASSERT_EQ(jpegs.size(), 1u);
        const std::string zbar = "zbarimg -q --raw -Sdisable -S" + std::string(c.symbology) + ".enable ";
        EXPECT_EQ(run(zbar + quote(jpegs[0]) + " 2>/dev/null").output, c.text + "\n");

        export_pdf(report, base + ".pdf", {});
        run("pdftoppm -r 150 -png -singlefile " + quote(base + ".pdf") + " " + quote(base));
        EXPECT_EQ(run(zbar + quote(base + ".png") + " 2>/dev/null").output, c.text + "\n");
    }
}

// PNG bytes of a side x side picture of many greys (no code).
std::vector<std::uint8_t> grey_ramp_png(int side) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, side, side);
    cairo_pattern_add_color_stop_rgb(ramp, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgb(ramp, 1, 1, 1, 1);
    cairo_set_source(cr, ramp);
    cairo_paint(cr);
    cairo_pattern_destroy(ramp);
    cairo_destroy(cr);
    std::vector<std::uint8_t> png;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* out, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(out);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    return png;
}

// In a PDF a code bitmap becomes filled rectangles, so that no viewer or
// printer can smooth its modules into grey: the page carries no picture for
// it and its rasters read back. An enlarged photo stays a picture, drawn
// without smoothing.
TEST(CodesOnPages, PdfDrawsCodeBitmapsAsRectangles) {
    const std::string data = "https://lab.example/r/770005?k=测试";
    const QrSymbol qr = QrSymbol::encode(data, 4);
    PreparedReport report;
    report.pages.emplace_back();
    ImageItem code;
    code.box = {420, 30, 40, 40};  // 14 mm, as the sample styles draw it
    code.image = std::make_shared<ImageData>(ImageData{qr.to_bmp(), {}});
    report.pages[0].items.push_back(code);
    for (int line = 0; line < 50; ++line)  // a page full of text around it
        report.pages[0].items.push_back(test::text(40, 90 + line * 14.0, 500, 12,
                                             "WBC 6.5 10^9/L  RBC 4.5  HGB 135 g/L  PLT 230  参考值 3.5-9.5 ↑"));
    test::TempDir dir;
    const std::string file = dir.file("qr.pdf");
    export_pdf(report, file, {});
    EXPECT_EQ(run("pdfimages -list " + quote(file)).output.find("image "), std::string::npos);
    // The whole page at 200 dpi; at 150 dpi (about 2.2 pixels a module) the
    // corner that holds the code, as a scanner looking at it would see it.
    for (const char* raster : {"-r 200", "-r 150 -x 820 -y 0 -W 300 -H 250"}) {
        run(std::string("pdftoppm ") + raster + " -png -singlefile " + quote(file) + " " + quote(dir.file("page")));
        std::string read = run("zbarimg --raw -q -Sdisable -Sqrcode.enable " + quote(dir.file("page.png"))).output;
        while (!read.empty() && (read.back() == '\n' || read.back() == '\r')) read.pop_back();
        EXPECT_EQ(read, data) << raster;
    }

    ImageItem photo;
    photo.box = {40, 40, 80, 80};
    photo.image = std::make_shared<ImageData>(ImageData{grey_ramp_png(20), {}});
    PreparedReport enlarged;
    enlarged.pages.emplace_back();
    enlarged.pages[0].items.push_back(photo);
    const std::vector<std::uint8_t> pdf = pdf_bytes(enlarged, {});
    const std::string bytes(pdf.begin(), pdf.end());
    EXPECT_NE(bytes.find("/Interpolate false"), std::string::npos);
    EXPECT_EQ(bytes.find("/Interpolate true"), std::string::npos);
}

}  // namespace
}  // namespace tarvex::engine
