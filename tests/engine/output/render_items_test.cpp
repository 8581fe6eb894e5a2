#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

#include "engine/image_cache.h"
#include "engine/render.h"
#include "engine/text_layout.h"
#include "output_test_support.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

using test::text;

// A page drawn at one pixel per point on white.
class Canvas {
public:
    Canvas(const Page& page) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(page.width), int(page.height));
        cairo_t* cr = cairo_create(surface_);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        render_page(cr, page);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
    }
    ~Canvas() { cairo_surface_destroy(surface_); }
    std::uint32_t at(int x, int y) const {
        return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                       y * cairo_image_surface_get_stride(surface_) + 4 * x) &
               0xFFFFFF;
    }
    //! Pixels in [x0, x1) x [y0, y1) darker than mid grey.
    int dark(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += (at(x, y) & 0xFF) < 0x80;
        return n;
    }
    //! First row from the top with a dark pixel in [x0, x1), or -1.
    int first_dark_row(int x0, int x1) const {
        for (int y = 0; y < cairo_image_surface_get_height(surface_); ++y)
            if (dark(x0, y, x1, y + 1)) return y;
        return -1;
    }
    //! Rightmost column with a dark pixel in rows [y0, y1), or -1.
    int last_dark_column(int y0, int y1) const {
        for (int x = cairo_image_surface_get_width(surface_) - 1; x >= 0; --x)
            if (dark(x, y0, x + 1, y1)) return x;
        return -1;
    }

private:
    cairo_surface_t* surface_;
};

Page page_of(std::vector<Item> items) { return Page{300, 200, std::move(items)}; }

TEST(RenderText, UnderlineAndStrikeoutDrawAcrossTheGaps) {
    // "a" then blanks then "a": only a line can darken the gap between them.
    TextItem plain = text(10, 10, 200, 40, "a          a", "Arial", 20);
    plain.word_wrap = false;
    const int gap_x0 = 30, gap_x1 = 65;
    const Canvas base(page_of({plain}));
    EXPECT_EQ(base.dark(gap_x0, 10, gap_x1, 50), 0);

    TextItem under = plain;
    under.font.underline = true;
    const Canvas u(page_of({under}));
    EXPECT_GT(u.dark(gap_x0, 30, gap_x1, 45), 20);  // below the baseline
    EXPECT_EQ(u.dark(gap_x0, 10, gap_x1, 28), 0);

    TextItem strike = plain;
    strike.font.strikeout = true;
    const Canvas s(page_of({strike}));
    EXPECT_GT(s.dark(gap_x0, 18, gap_x1, 30), 20);  // through the middle
    EXPECT_EQ(s.dark(gap_x0, 32, gap_x1, 50), 0);
}

TEST(RenderText, VerticalAlignmentPlacesTheLinesInTheBox) {
    struct Case {
        VAlign valign;
        int min_row, max_row;  // first dark row of the text
    } cases[] = {{VAlign::Top, 10, 16}, {VAlign::Center, 50, 60}, {VAlign::Bottom, 90, 100}};
    for (const Case& c : cases) {
        TextItem t = text(10, 10, 200, 100, "HHH", "Arial", 12);
        t.valign = c.valign;
        const Canvas canvas(page_of({t}));
        const int row = canvas.first_dark_row(10, 210);
        EXPECT_GE(row, c.min_row) << int(c.valign);
        EXPECT_LE(row, c.max_row) << int(c.valign);
    }
}

TEST(RenderText, JustifiedLinesReachTheRightEdge) {
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    TextItem left = text(10, 10, 150, 100, words, "Arial", 10);
    TextItem justified = left;
    justified.halign = HAlign::Justify;
    const int right_edge = 10 + 150 - 1;  // box right less padding
    const int first_line_left = Canvas(page_of({left})).last_dark_column(10, 22);
    const int first_line_justified = Canvas(page_of({justified})).last_dark_column(10, 22);
    EXPECT_LT(first_line_left, right_edge - 5);
    EXPECT_GE(first_line_justified, right_edge - 2);
    EXPECT_LE(first_line_justified, right_edge + 1);
}

TEST(RenderImages, AspectStretchAndNaturalSize) {
    // 160 x 60 pixels, dark everywhere the picture is.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 60);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<std::uint8_t> png;
    cairo_surface_write_to_png_stream(
        s,
        [](void* c, const unsigned char* d, unsigned int n) {
            static_cast<std::vector<std::uint8_t>*>(c)->insert(static_cast<std::vector<std::uint8_t>*>(c)->end(),
                                                               d, d + n);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(s);
    const auto image = std::make_shared<ImageData>(ImageData{png, "black-160x60"});

    const ImageItem aspect{{10, 10, 80, 80}, image, true, true, {}};
    const ImageItem stretched{{110, 10, 80, 80}, image, false, true, {}};
    const ImageItem natural{{200, 10, 90, 90}, image, true, false, {}};
    const Canvas c(page_of({aspect, stretched, natural}));
    // Keeping the aspect: 80 x 30 from the top-left, the rest of the box empty.
    EXPECT_EQ(c.dark(10, 10, 90, 40), 80 * 30);
    EXPECT_EQ(c.dark(10, 41, 90, 90), 0);
    // Stretched: the whole box.
    EXPECT_EQ(c.dark(110, 10, 190, 90), 80 * 80);
    // Natural size at 96 dpi: 160 x 60 pixels are 120 x 45 points, clipped to the box.
    EXPECT_EQ(c.dark(200, 10, 290, 55), 90 * 45);
    EXPECT_EQ(c.dark(200, 56, 290, 100), 0);
}

TEST(RenderItems, BrokenItemsLeaveTheirBoxEmptyWithoutFailing) {
    const auto junk = std::make_shared<ImageData>(ImageData{{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'}, {}});
    ImageItem bad_image{{10, 10, 50, 50}, junk, true, true, Frame{true, true, true, true, 1, kBlack}};
    ImageItem no_image{{70, 10, 50, 50}, nullptr, true, true, {}};
    BarcodeItem bad_barcode;
    bad_barcode.box = {130, 10, 50, 50};
    bad_barcode.width = 10;
    bad_barcode.height = 10;
    bad_barcode.modules.assign(7, 1);  // fewer modules than 10 x 10
    TextItem zero_box = text(190, 10, 0, 0, "无框");
    const Canvas c(page_of({bad_image, no_image, bad_barcode, zero_box}));
    EXPECT_EQ(c.dark(13, 13, 57, 57), 0);  // inside the frame
    EXPECT_GT(c.dark(9, 9, 61, 12), 40);   // the frame itself
    EXPECT_EQ(c.dark(70, 10, 190, 60), 0);

    PreparedReport r;
    r.pages.push_back(page_of({bad_image, bad_barcode}));
    EXPECT_NO_THROW(pdf_bytes(r));
}

// Every cut-off or damaged copy of a valid picture either decodes or gives
// Error.
TEST(ImageDecoding, CutOffAndDamagedFilesNeverCrash) {
    test::TempDir dir;
    PreparedReport r;
    r.pages.push_back(Page{60, 40, {RectItem{{0, 0, 30, 40}, kBlack, {}}}});
    const std::vector<std::uint8_t> files[] = {
        test::signature_png(40, 20, 1),
        test::read_bytes(export_jpeg(r, dir.file("a.jpg"), 1.0).at(0)),
        test::read_bytes(export_bmp(r, dir.file("a.bmp"), 1.0).at(0)),
    };
    for (const auto& file : files) {
        for (std::size_t n = 0; n < file.size(); n += 1 + n / 64) {
            const ImageData part{{file.begin(), file.begin() + std::ptrdiff_t(n)}, {}};
            try {
                const ImageSize size = image_size(part);
                EXPECT_GT(size.width, 0);
            } catch (const Error&) {
            }
        }
    }
    // Bytes changed at random places (a fixed seed keeps the run repeatable).
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto& file : files) {
        for (int round = 0; round < 300; ++round) {
            std::vector<std::uint8_t> bytes = file;
            for (int k = 0; k < 1 + round % 4; ++k) bytes[next() % bytes.size()] = std::uint8_t(next() >> 24);
            try {
                image_size(ImageData{bytes, {}});
            } catch (const Error&) {
            }
        }
    }
    clear_image_cache();
}

}  // namespace
}  // namespace tarvex::engine
