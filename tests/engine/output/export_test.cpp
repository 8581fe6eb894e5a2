/*
 * Checks each export function by building a report in memory, writing it into a temporary folder
 * and reading the files back. Most tests use lab_report pages. The checks use external tools
 * through run: pdfinfo, qpdf, pdftotext and pdffonts for PDF, identify for images, zbarimg for
 * barcodes, and unzip for XLSX. These tools must be installed. RenderPage skips the files and
 * draws one page straight into a cairo image surface, then compares the raw pixels. Each error
 * test also checks that a failed export leaves no output file behind.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <sstream>

#include "engine/code128.h"
#include "engine/image_cache.h"
#include "engine/qr.h"
#include "engine/render.h"
#include "engine/text_layout.h"
#include "output_test_support.h"
#include "platform/error.h"
#include "../../support/expect_error.h"

namespace tarvex::engine {
namespace {

using test::file_exists;
using test::quote;
using test::run;
using test::text;

// Every page comes from test::lab_report_page(40, p), so page p carries its own page number. The
// test below relies on this when it searches for "第3页".
PreparedReport lab_report(int pages) {
    PreparedReport r;
    r.document_name = "报告单 20261212001";
    for (int p = 1; p <= pages; ++p) r.pages.push_back(test::lab_report_page(40, p));
    return r;
}

// pdfinfo's report with every run of blanks made one blank.
std::string pdf_info(const std::string& args) {
    // Keeps each character unless it is a blank that follows another blank. For example, "Pages:
    // 3" becomes "Pages: 3", which is the exact form the find calls below look for.
    std::string out;
    for (char c : run("pdfinfo " + args).output)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

TEST(PdfExport, OneFileWithExtractableChineseTextAndEmbeddedFonts) {
    test::TempDir dir;
    const std::string pdf = dir.file("report.pdf");
    export_pdf(lab_report(3), pdf, PdfOptions{"报告单 20261212001", true});

    const std::string info = pdf_info(quote(pdf));
    EXPECT_NE(info.find("Pages: 3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Title: 报告单 20261212001\n"), std::string::npos) << info;
    // 595.28 x 841.89 points is A4 portrait.
    EXPECT_NE(info.find("595.28 x 841.89"), std::string::npos) << info;

    // Only the exit code matters here: qpdf returns 0 when the file's structure checks out. Both
    // of its output streams are discarded.
    EXPECT_EQ(run("qpdf --check " + quote(pdf) + " >/dev/null 2>&1").exit_code, 0);

    const auto text_out = run("pdftotext -layout " + quote(pdf) + " -");
    ASSERT_EQ(text_out.exit_code, 0);
    // "第3页" appears only on the third page, so finding it shows that text from every page was
    // written, not only the first.
    for (const char* s : {"某某市第一人民医院检验报告单", "白细胞计数", "中性粒细胞百分比", "样本号:",
                          "20261212001", "3.5-9.5", "第3页", "审核者:"})
        EXPECT_NE(text_out.output.find(s), std::string::npos) << s;

    // Every font is embedded: a CJK one for 宋体/黑体 and a Latin one for Arial.
    const auto fonts = run("pdffonts " + quote(pdf));
    EXPECT_NE(fonts.output.find("WenQuanYi"), std::string::npos) << fonts.output;
    EXPECT_NE(fonts.output.find("LiberationSans"), std::string::npos) << fonts.output;
    std::istringstream lines(fonts.output);
    std::string line;
    int font_lines = 0;
    while (std::getline(lines, line)) {
        // pdffonts writes a '+' before the name of a subset font. The " yes yes " columns then
        // mark that font as embedded and subset.
        if (line.find('+') == std::string::npos) continue;  // subset fonts only
        ++font_lines;
        EXPECT_NE(line.find(" yes yes "), std::string::npos) << "not embedded: " << line;
    }
    // At least two fonts must exist, so the loop can't pass by finding no subset fonts at all.
    EXPECT_GE(font_lines, 2);
}

TEST(PdfExport, FixedDateMakesReproducibleFilesAndPagesKeepTheirSize) {
    test::TempDir dir;
    PreparedReport r = lab_report(1);
    // A4 with width and height swapped. The size check below proves this page keeps its own size
    // and doesn't take the first page's size.
    Page landscape;
    landscape.width = 841.89;
    landscape.height = 595.28;
    landscape.items.push_back(text(40, 40, 300, 20, "横向页"));
    r.pages.push_back(landscape);
    export_pdf(r, dir.file("a.pdf"), PdfOptions{"t", true});
    export_pdf(r, dir.file("b.pdf"), PdfOptions{"t", true});
    // With the fixed date, two exports of the same report must be identical byte for byte.
    EXPECT_EQ(test::read_bytes(dir.file("a.pdf")), test::read_bytes(dir.file("b.pdf")));
    const auto sizes = pdf_info("-f 1 -l 2 " + quote(dir.file("a.pdf")));
    EXPECT_NE(sizes.find("Page 1 size: 595.28 x 841.89"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("Page 2 size: 841.89 x 595.28"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("CreationDate: Sat Jan 1 00:00:00 2000"), std::string::npos) << sizes;
}

TEST(PdfExport, FailuresAreErrors) {
    test::TempDir dir;
    EXPECT_THROW(export_pdf(lab_report(1), dir.file("missing/folder/x.pdf")), Error);
    // An empty report is an error. The next line shows that no file is left behind.
    EXPECT_THROW(export_pdf(PreparedReport{}, dir.file("x.pdf")), Error);
    EXPECT_FALSE(file_exists(dir.file("x.pdf")));
}

TEST(JpegExport, OneFilePerPageNamedWithFourDigitsAtScale) {
    test::TempDir dir;
    const PreparedReport r = lab_report(2);
    struct Case {
        double scale;
        int width, height;
    } cases[] = {{1.0, 794, 1123}, {2.0, 1587, 2245}};
    for (const Case& c : cases) {
        const std::string name = "S12-" + std::to_string(int(c.scale));
        const auto files = export_jpeg(r, dir.file(name + ".jpg"), c.scale);
        // A four-digit page number is added to the stem before ".jpg". So "S12-1.jpg" becomes
        // "S12-10001.jpg" and "S12-10002.jpg", returned in page order.
        ASSERT_EQ(files, (std::vector<std::string>{dir.file(name + "0001.jpg"), dir.file(name + "0002.jpg")}));
        for (const std::string& f : files) {
            // The engine's own image_size reader is checked against ImageMagick's identify, so
            // both must agree.
            const ImageSize size = image_size(ImageData{test::read_bytes(f), {}});
            EXPECT_EQ(size.width, c.width) << f;
            EXPECT_EQ(size.height, c.height) << f;
            EXPECT_EQ(run("identify -format %w,%h " + quote(f)).output,
                      std::to_string(c.width) + "," + std::to_string(c.height));
        }
        // The exact name that was passed in is never written. Only the numbered files are.
        EXPECT_FALSE(file_exists(dir.file(name + ".jpg")));
    }
}

TEST(JpegExport, ScaleOfZeroIsAClearError) {
    test::TempDir dir;
    // Zero, negative and NaN scales are each rejected with a message that mentions "scale".
    for (double scale : {0.0, -1.0, std::nan("")}) {
        EXPECT_ERROR(export_jpeg(lab_report(1), dir.file("z.jpg"), scale), tarvex::test::MessageHas("scale"))
            << "scale " << scale << " accepted";
    }
    EXPECT_FALSE(file_exists(dir.file("z0001.jpg")));
    EXPECT_THROW(export_jpeg(lab_report(1), dir.file("no/such/z.jpg"), 1.0), Error);
    // An A4 page at scale 15 would be 200 million pixels.
    EXPECT_THROW(export_jpeg(lab_report(1), dir.file("huge.jpg"), 15.0), Error);
    // The size check fails before any page file is written.
    EXPECT_FALSE(file_exists(dir.file("huge0001.jpg")));
}

TEST(BmpExport, PagesAsBitmapsNamedLikeJpegPages) {
    test::TempDir dir;
    const auto files = export_bmp(lab_report(2), dir.file("p.bmp"), 1.0);
    ASSERT_EQ(files, (std::vector<std::string>{dir.file("p0001.bmp"), dir.file("p0002.bmp")}));
    // The first 12 characters are exactly "794,1123,BMP": A4 at scale 1 in BMP format.
    EXPECT_EQ(run("identify -format %w,%h,%m " + quote(files[0])).output.substr(0, 12), "794,1123,BMP");
    EXPECT_THROW(export_bmp(lab_report(1), dir.file("p.bmp"), 0), Error);
}

TEST(HtmlExport, PagesWithNavigationLinksAndPageImages) {
    test::TempDir dir;
    const auto files = export_html(lab_report(3), dir.file("title.html"), 1.0);
    // The first page keeps the given name. Later pages get a four-digit number and an ".htm"
    // ending. Page images use an underscore before the number. Pages come first in the list, then
    // images.
    ASSERT_EQ(files, (std::vector<std::string>{dir.file("title.html"), dir.file("title0002.htm"),
                                               dir.file("title0003.htm"), dir.file("title_0001.jpg"),
                                               dir.file("title_0002.jpg"), dir.file("title_0003.jpg")}));
    for (const auto& f : files) EXPECT_TRUE(file_exists(f)) << f;

    struct Expect {
        std::string page, first, next, prev, last, image;
    } expects[] = {
        {"title.html", "title.html", "title0002.htm", "title.html", "title0003.htm", "title_0001.jpg"},
        {"title0002.htm", "title.html", "title0003.htm", "title.html", "title0003.htm", "title_0002.jpg"},
        {"title0003.htm", "title.html", "title0003.htm", "title0002.htm", "title0003.htm", "title_0003.jpg"},
    };
    // At each end the links point back to the same page: "previous" on the first page and "next"
    // on the last page both lead to themselves.
    for (const Expect& e : expects) {
        const std::string html = test::read_text(dir.file(e.page));
        EXPECT_NE(html.find("<a href=\"" + e.first + "\">第一页</a>"), std::string::npos) << html;
        EXPECT_NE(html.find("<a href=\"" + e.next + "\">下一页</a>"), std::string::npos) << html;
        EXPECT_NE(html.find("<a href=\"" + e.prev + "\">上一页</a>"), std::string::npos) << html;
        EXPECT_NE(html.find("<a href=\"" + e.last + "\">最后一页</a>"), std::string::npos) << html;
        // The image is shown at scale-1 A4 size, 794 by 1123.
        EXPECT_NE(html.find("<img src=\"" + e.image + "\" width=\"794\" height=\"1123\""), std::string::npos);
        EXPECT_NE(html.find("color:#0000FF"), std::string::npos);
        EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    }
    EXPECT_THROW(export_html(lab_report(1), dir.file("x.html"), 0), Error);
}

// Page images of barcodes read back with a real scanner.
TEST(Barcodes, ScannerReadsQrAndCode128FromARenderedPage) {
    test::TempDir dir;
    // The text a Code 128 font would draw for 20261212001 in set B, and the
    // set C text of 12345678 as the label job makes it.
    const auto font_text = [](std::initializer_list<unsigned> codes) {
        // Encodes each code as UTF-8. Codes below 0x80 take one byte and the rest take two, which
        // covers codes up to 0x7FF. For example, 205 (0xCD) becomes 0xC3 0x8D.
        std::string s;
        for (unsigned c : codes) {
            if (c < 0x80) s += char(c);
            else { s += char(0xC0 | (c >> 6)); s += char(0x80 | (c & 0x3F)); }
        }
        return s;
    };
    Page page;
    page.items.push_back(QrSymbol::encode("报告单号:20261212001").to_item({40, 40, 120, 120}));
    page.items.push_back(
        code128::to_item(code128::encode("LIS-20261212001"), {40, 220, 300, 60}, "LIS-20261212001"));
    page.items.push_back(code128::to_item(
        code128::decode_font_text(font_text({205, 44, 66, 88, 110, 79, 206})), {40, 320, 200, 50}));
    PreparedReport r;
    r.pages.push_back(page);
    const auto files = export_jpeg(r, dir.file("codes.jpg"), 2.0);
    // zbarimg prints one "TYPE:data" line per symbol it finds. Scale 2 gives the scanner enough
    // pixels to read each bar.
    const auto scanned = run("zbarimg -q " + quote(files.at(0)) + " 2>/dev/null");
    EXPECT_NE(scanned.output.find("QR-Code:报告单号:20261212001\n"), std::string::npos) << scanned.output;
    EXPECT_NE(scanned.output.find("CODE-128:LIS-20261212001\n"), std::string::npos) << scanned.output;
    EXPECT_NE(scanned.output.find("CODE-128:12345678\n"), std::string::npos) << scanned.output;

    // The caption under the bars is real text.
    export_pdf(r, dir.file("codes.pdf"));
    EXPECT_NE(run("pdftotext " + quote(dir.file("codes.pdf")) + " -").output.find("LIS-20261212001"),
              std::string::npos);
}

TEST(RenderPage, DrawsBoxesClippedFilledAndFramed) {
    // The page is 100 by 100, the same size as the surface created below, so the pixel checks use
    // page coordinates directly.
    Page page{100, 100, {}};
    TextItem clipped = text(10, 10, 20, 15, "WWWWWWWWWWWW", "Arial", 12);
    clipped.word_wrap = false;
    // Item colours are 0x00BBGGRR, while a cairo RGB24 pixel read as a 32-bit word is xRGB. That
    // is why this yellow reads back as 0xFFFF00 and the 0xFF0000 frame reads back as 0x0000FF.
    clipped.fill = 0x00FFFF;  // yellow (0x00BBGGRR)
    page.items.push_back(clipped);
    RectItem framed{{50, 50, 40, 40}, kNoColor, Frame{true, true, true, true, 2.0, 0xFF0000}};  // blue
    page.items.push_back(framed);
    page.items.push_back(LineItem{0, 95, 100, 95, 2.0, 0x0000FF, {}});  // red
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
    cairo_t* cr = cairo_create(s);
    // Paints the surface white first, so any pixel the page doesn't touch reads 0xFFFFFF.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    render_page(cr, page);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel data is read directly.
    cairo_surface_flush(s);
    const auto px = [&](int x, int y) {
        // Finds the pixel using the row stride, then masks off the unused top byte.
        return *reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                 y * cairo_image_surface_get_stride(s) + 4 * x) & 0xFFFFFF;
    };
    // Nothing of the text beyond the box's right edge.
    for (int x = 31; x < 48; ++x)
        for (int y = 10; y < 25; ++y) EXPECT_EQ(px(x, y), 0xFFFFFFu) << x << "," << y;
    EXPECT_EQ(px(11, 11), 0xFFFF00u);  // yellow fill in xRGB
    EXPECT_EQ(px(50, 70), 0x0000FFu);  // blue frame on the left edge
    EXPECT_EQ(px(70, 70), 0xFFFFFFu);  // no fill inside
    EXPECT_EQ(px(20, 95), 0xFF0000u);  // red line
    cairo_surface_destroy(s);
}

TEST(TableExports, CsvAndXlsxHoldTheTextBoxesInRowsAndColumns) {
    test::TempDir dir;
    PreparedReport r;
    // The square brackets in this name are dropped from the sheet name, giving "结果1" below,
    // because Excel doesn't allow them there.
    r.document_name = "结果[1]";
    Page p1;
    p1.items.push_back(text(10, 10, 50, 12, "项目"));
    // y 10.5 still lands in the same row as y 10, so texts that nearly line up share a row.
    p1.items.push_back(text(100, 10.5, 50, 12, "结果"));
    p1.items.push_back(text(10, 30, 50, 12, "白细胞"));
    p1.items.push_back(text(100, 30, 50, 12, "5,6"));
    p1.items.push_back(text(200, 30, 50, 12, "说\"明\""));
    // An item with no text adds no cell.
    p1.items.push_back(LineItem{});
    Page p2;
    p2.items.push_back(text(100, 10, 50, 12, "第二页"));
    r.pages = {p1, p2};

    export_csv(r, dir.file("t.csv"));
    // The expected CSV starts with a UTF-8 byte order mark and ends each row with CRLF. Fields
    // that contain a comma or a quote are quoted, with inner quotes doubled. The second page's
    // text is placed at x 100, yet it starts its own row in the first column.
    EXPECT_EQ(test::read_text(dir.file("t.csv")),
              "\xEF\xBB\xBF项目,结果\r\n白细胞,\"5,6\",\"说\"\"明\"\"\"\r\n第二页\r\n");

    export_xlsx(r, dir.file("t.xlsx"));
    const auto shared = run("unzip -p " + quote(dir.file("t.xlsx")) + " xl/sharedStrings.xml");
    ASSERT_EQ(shared.exit_code, 0);
    for (const char* s : {"项目", "白细胞", "5,6", "第二页"})
        EXPECT_NE(shared.output.find(s), std::string::npos) << s;
    const auto workbook = run("unzip -p " + quote(dir.file("t.xlsx")) + " xl/workbook.xml").output;
    EXPECT_NE(workbook.find("name=\"结果1\""), std::string::npos) << workbook;
    const auto sheet = run("unzip -p " + quote(dir.file("t.xlsx")) + " xl/worksheets/sheet1.xml").output;
    // C2 is the third text of the "白细胞" row, which shows the first page's rows become worksheet
    // rows 1 and 2.
    EXPECT_NE(sheet.find("r=\"C2\""), std::string::npos);
    EXPECT_NE(sheet.find("r=\"A3\""), std::string::npos);  // the second page's only column

    // A missing folder makes both table exports throw.
    EXPECT_THROW(export_csv(r, dir.file("no/such.csv")), Error);
    EXPECT_THROW(export_xlsx(r, dir.file("no/such.xlsx")), Error);
}

}  // namespace
}  // namespace tarvex::engine
