#include "output_test_support.h"

#include <cairo.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/qr.h"

namespace tarvex::engine::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvex-out-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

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
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
    const int status = pclose(pipe);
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
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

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
        const int v = (r * 37 + page_number * 11) % 100;
        const char* flag = v < 15 ? "↓" : v > 85 ? "↑" : "";
        const std::string cells[] = {std::to_string(r + 1), kItems[r % 20],
                                     std::to_string(v / 10) + "." + std::to_string(v % 10), flag,
                                     r % 2 ? "g/L" : "10^9/L", "3.5-9.5"};
        for (int c = 0; c < 6; ++c) {
            TextItem t = text(left + col_x[c], y, col_w[c], 14, cells[c], c == 2 ? "Arial" : "宋体", 9);
            if (c == 2 || c == 3) t.halign = HAlign::Right;
            if (c == 3 && flag[0]) t.font.color = 0x0000FF;
            page.items.push_back(t);
        }
    }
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

}  // namespace tarvex::engine::test
