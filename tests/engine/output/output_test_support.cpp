/*
 * Shared helpers for the output tests: a temporary directory removed with its contents, shell
 * commands run through popen, whole-file reads, and a fixed lab-report page built from text,
 * lines, a QR symbol and two drawn signature images. PDFs are read back by running pdftotext -bbox
 * and parsing each word's box and entity-decoded text, and pdftoppm renders one page to PNG.
 * PageImage loads an image file as a cairo surface and maps page points to pixels through its
 * scale, so tests can sample colours at positions given in points. PageReadBack::read writes one
 * prepared report as both a PDF and a JPEG, then fills the word list and both images.
 */
#include "output_test_support.h"

#include <cairo.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/image_cache.h"
#include "engine/qr.h"
#include "engine/render.h"

namespace tarvex::engine::test {

TempDir::TempDir() {
    // TMPDIR is used only when it is set and non-empty; otherwise the directory goes under /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvex-out-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable NUL-terminated buffer
    // rather than the string's own characters.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing inside a destructor; if removal
    // fails, the directory is silently left behind.
    std::filesystem::remove_all(path_, ec);
}

// Wraps arg in single quotes for the shell and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string quote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

CommandResult run(const std::string& command) {
    CommandResult r;
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, an empty default result comes back. Only stdout is captured, never stderr.
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
    const int status = pclose(pipe);
    // A command ended by a signal rather than by exit reports exit_code -1.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

TextItem text(double x, double y, double w, double h, const std::string& s, const std::string& family,
              double size) {
    TextItem t;
    t.box = {x, y, w, h};
    t.text = s;
    t.font.family = family;
    t.font.size = size;
    return t;
}

namespace {
// Cairo's PNG write callback: each chunk is appended to the vector passed as closure, and success
// is always reported.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

// Paints a white background and strokes a dark blue polyline whose heights follow sin(i * 1.3 +
// seed), so different seeds give different strokes; the result is encoded as PNG bytes.
std::vector<std::uint8_t> signature_png(int w, int h, int seed) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.3);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 5, h * 0.6);
    for (int i = 1; i < 12; ++i)
        cairo_line_to(cr, 5 + i * (w - 10) / 11.0, h * (0.5 + 0.35 * std::sin(i * 1.3 + seed)));
    cairo_stroke(cr);
    cairo_destroy(cr);
    std::vector<std::uint8_t> out;
    cairo_surface_write_to_png_stream(s, append_png, &out);
    cairo_surface_destroy(s);
    return out;
}

Page lab_report_page(int rows, int page_number) {
    static const char* kItems[] = {"白细胞计数", "红细胞计数", "血红蛋白", "红细胞压积", "平均红细胞体积",
                                   "血小板计数", "中性粒细胞百分比", "淋巴细胞百分比", "谷丙转氨酶",
                                   "谷草转氨酶", "总胆红素", "直接胆红素", "总蛋白", "白蛋白",
                                   "尿素氮", "肌酐", "尿酸", "葡萄糖", "总胆固醇", "甘油三酯"};
    // Being static, both signature images are built once and shared by every page this function
    // returns.
    static const auto signature_a = std::make_shared<ImageData>(ImageData{signature_png(160, 60, 1), "sign-a"});
    static const auto signature_b = std::make_shared<ImageData>(ImageData{signature_png(160, 60, 2), "sign-b"});
    Page page;
    const double left = 36, width = 523;
    TextItem title = text(left, 30, width, 24, "某某市第一人民医院检验报告单", "黑体", 16);
    title.halign = HAlign::Center;
    title.font.bold = true;
    page.items.push_back(title);
    const char* header[][2] = {{"姓名:", "张三"}, {"性别:", "男"}, {"年龄:", "45岁"}, {"科室:", "内科"},
                               {"床号:", "12"}, {"样本号:", "20261212001"}};
    for (int i = 0; i < 6; ++i) {
        // The header pairs form a 3 by 2 grid, with columns 175 pt apart and rows 16 pt apart; for
        // example, i = 4 gives x = left + 175 and y = 78.
        const double x = left + (i % 3) * 175, y = 62 + (i / 3) * 16;
        page.items.push_back(text(x, y, 50, 14, header[i][0]));
        page.items.push_back(text(x + 50, y, 120, 14, header[i][1]));
    }
    page.items.push_back(LineItem{left, 98, left + width, 98, 1.0, kBlack, {}});
    const char* columns[] = {"序号", "检验项目", "结果", "标志", "单位", "参考范围"};
    const double col_x[] = {0, 40, 230, 300, 340, 420};
    const double col_w[] = {40, 190, 70, 40, 80, 103};
    for (int c = 0; c < 6; ++c) {
        TextItem t = text(left + col_x[c], 102, col_w[c], 14, columns[c]);
        t.font.bold = true;
        page.items.push_back(t);
    }
    for (int r = 0; r < rows; ++r) {
        const double y = 120 + r * 15;
        // Each result is a fixed function of row and page, printed as one decimal: r = 2 on page 1
        // gives (74 + 11) % 100 = 85, printed as "8.5" with no flag, because only values above 85
        // or below 15 get one.
        const int v = (r * 37 + page_number * 11) % 100;
        const char* flag = v < 15 ? "↓" : v > 85 ? "↑" : "";
        const std::string cells[] = {std::to_string(r + 1), kItems[r % 20],
                                     std::to_string(v / 10) + "." + std::to_string(v % 10), flag,
                                     r % 2 ? "g/L" : "10^9/L", "3.5-9.5"};
        for (int c = 0; c < 6; ++c) {
            TextItem t = text(left + col_x[c], y, col_w[c], 14, cells[c], c == 2 ? "Arial" : "宋体", 9);
            if (c == 2 || c == 3) t.halign = HAlign::Right;
            // In the byte order PageImage::at returns, the low byte is red, so flagged cells print
            // red.
            if (c == 3 && flag[0]) t.font.color = 0x0000FF;
            page.items.push_back(t);
        }
    }
    // The footer line sits 10 pt below the last row: rows start at 120 and step by 15, so 10 rows
    // put it at 280.
    const double foot = 120 + rows * 15 + 10;
    page.items.push_back(LineItem{left, foot, left + width, foot, 1.0, kBlack, {}});
    page.items.push_back(QrSymbol::encode("https://lis.example/report/20261212001?p=" +
                                          std::to_string(page_number))
                             .to_item({left, foot + 8, 64, 64}));
    page.items.push_back(text(left + 200, foot + 12, 60, 14, "检验者:"));
    page.items.push_back(ImageItem{{left + 260, foot + 6, 80, 30}, signature_a, true, true, {}});
    page.items.push_back(text(left + 360, foot + 12, 60, 14, "审核者:"));
    page.items.push_back(ImageItem{{left + 420, foot + 6, 80, 30}, signature_b, true, true, {}});
    TextItem footer = text(left, 800, width, 14, "第" + std::to_string(page_number) + "页  本报告仅对所检测标本负责");
    footer.halign = HAlign::Center;
    page.items.push_back(footer);
    return page;
}

std::vector<PdfWord> pdf_words(const std::string& pdf) {
    std::vector<PdfWord> words;
    const CommandResult r = run("pdftotext -bbox " + quote(pdf) + " -");
    // The count starts at 0 and rises on each page tag, so every word gets a 1-based page number.
    int page = 0;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("<page ") != std::string::npos) ++page;
        const std::size_t at = line.find("<word ");
        if (at == std::string::npos) continue;
        PdfWord w;
        w.page = page;
        // A word tag whose four box attributes are not all present in this order is skipped.
        if (std::sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.x1,
                        &w.y1, &w.x2, &w.y2) != 4)
            continue;
        // The word's text lies between the first '>' after the tag and the last closing tag on the
        // line.
        const std::size_t open = line.find('>', at), close = line.rfind("</word>");
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const std::string raw = line.substr(open + 1, close - open - 1);
        static const std::pair<const char*, char> entities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
        // Entities are consumed whole, left to right, so "&amp;lt;" decodes to "&lt;" rather than
        // "<".
        for (std::size_t i = 0; i < raw.size();) {
            bool decoded = false;
            for (const auto& [name, c] : entities)
                if (raw.compare(i, std::strlen(name), name) == 0) {
                    w.text += c;
                    i += std::strlen(name);
                    decoded = true;
                    break;
                }
            if (!decoded) w.text += raw[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

// Returns the first word with exactly this text, or nullptr; the pointer stays valid only while
// the vector is unchanged.
const PdfWord* find_word(const std::vector<PdfWord>& words, const std::string& text) {
    for (const PdfWord& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

std::string joined_words(const std::vector<PdfWord>& words) {
    std::string s;
    for (const PdfWord& w : words) s += w.text + " ";
    return s;
}

void PageReadBack::read(const PreparedReport& report) {
    const std::string pdf = dir.file("page.pdf");
    export_pdf(report, pdf, {"", true});
    words = pdf_words(pdf);
    // 144 dpi gives 2 pixels per point, and the JPEG at scale 1.5 also gives 1.5 * 96 / 72 = 2, so
    // both images take the same point coordinates.
    pdf_pixels = std::make_unique<PageImage>(pdf_page_png(pdf, 1, 144, dir.file("page-pdf")), 2.0);
    jpeg_pixels = std::make_unique<PageImage>(export_jpeg(report, dir.file("page.jpg"), 1.5).at(0), 1.5 * 96 / 72);
}

PageImage::PageImage(const std::string& path, double pixels_per_point)
    : surface_(cached_image_surface(ImageData{read_bytes(path), path})), scale_(pixels_per_point) {}

PageImage::~PageImage() { cairo_surface_destroy(surface_); }

int PageImage::width() const { return cairo_image_surface_get_width(surface_); }
int PageImage::height() const { return cairo_image_surface_get_height(surface_); }

Color PageImage::at(double x, double y) const {
    // Points are scaled to pixels and clamped, so a position off the image reads the nearest edge
    // pixel.
    const int px = std::clamp(int(std::floor(x * scale_)), 0, width() - 1);
    const int py = std::clamp(int(std::floor(y * scale_)), 0, height() - 1);
    // The flush must come before reading the raw pixel data through get_data.
    cairo_surface_flush(surface_);
    const std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface_) + std::size_t(py) * cairo_image_surface_get_stride(surface_) +
        4 * std::size_t(px));
    // Reorders cairo's 0xAARRGGBB into red in the low byte and blue in the high byte: a pure red
    // pixel 0xFFFF0000 becomes 0x0000FF.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// Checks each of the three channels separately against the tolerance; with 70, 0x4040FF is near
// 0x0000FF, since its largest difference is 0x40 = 64.
bool PageImage::near(double x, double y, Color c, int tolerance) const {
    const Color p = at(x, y);
    for (int shift : {0, 8, 16})
        if (std::abs(int((p >> shift) & 0xFF) - int((c >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

std::string pdf_page_png(const std::string& pdf, int page, int dpi, const std::string& out_base) {
    const std::string n = std::to_string(page);
    // -singlefile makes pdftoppm write exactly out_base.png; the command's result is not checked,
    // so a failed render shows up only when the file is read.
    run("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " " + quote(pdf) + " " +
        quote(out_base));
    return out_base + ".png";
}

}  // namespace tarvex::engine::test
