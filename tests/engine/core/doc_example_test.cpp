// The full example of docs/template-format.md is a working template: it is
// compiled to a stream, loaded, filled and printed to PDF and JPEG here, and
// what the pages say is read back with the real tools.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/report.h"
#include "engine/template_stream.h"
#include "vector_dataset.h"

using namespace tarvex;
using namespace tarvex::engine;

namespace {

namespace fs = std::filesystem;

// Reads the format document from the source tree, finds the full-example heading and returns the
// body of the first json fence after it. 8 is the length of the opening fence with its newline. An
// empty result makes the test fail with a clear message.
std::string example_json() {
    std::ifstream f(std::string(TARVEX_SOURCE_DIR) + "/docs/template-format.md");
    std::stringstream ss;
    ss << f.rdbuf();
    std::string doc = ss.str();
    auto section = doc.find("## Full example");
    if (section == std::string::npos) return {};
    auto start = doc.find("```json\n", section);
    auto end = doc.find("```", start + 8);
    if (start == std::string::npos || end == std::string::npos) return {};
    return doc.substr(start + 8, end - start - 8);
}

// Runs a shell command and returns all it wrote to standard output, or an empty string if the pipe
// cannot be opened.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// A small grey PNG (a stand-in signature), built with zlib.
data::Blob tiny_png() {
    // Each of the 4 rows is a filter byte of 0 followed by 8 pixel bytes alternating between two
    // grey levels in a checker pattern.
    const int w = 8, h = 4;
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';
        for (int x = 0; x < w; ++x) raw += static_cast<char>((x + y) % 2 ? 0x20 : 0xE0);
    }
    // compress lowers len to the bytes it actually wrote, so z is cut to that size afterwards.
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::string z(len, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    z.resize(len);
    data::Blob png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one chunk: the body length as four big-endian bytes, then type and body, then the
    // CRC-32 of type and body, also big-endian.
    auto chunk = [&](const char* type, const std::string& body) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(body.size() >> s));
        std::string t = std::string(type) + body;
        png.insert(png.end(), t.begin(), t.end());
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(t.data()), static_cast<uInt>(t.size()));
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(crc >> s));
    };
    std::string ihdr = {0, 0, 0, static_cast<char>(w), 0, 0, 0, static_cast<char>(h), 8, 0, 0, 0, 0};
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", "");
    return png;
}

TEST(TemplateFormatDoc, FullExampleCompilesAndPrints) {
    std::string json = example_json();
    ASSERT_FALSE(json.empty()) << "no example in docs/template-format.md";
    Template t = template_from_json(json);
    data::Blob stream = template_to_stream(t);

    // The directory name carries the process id, so runs at the same time do not share files.
    auto dir = fs::temp_directory_path() / ("tvx_doc_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Report variables live in one shared instance, so they are cleared before the test sets its
    // own and again at the end.
    ReportVariables::instance().clear();
    SetReportVariable("医院名称", std::string("第一人民医院"));
    // One patient row whose fields the example's texts read, including the text the code image
    // encodes.
    auto pat = test::VectorDataset::texts(
        {"姓名", "性别", "年龄", "年龄单位", "科室", "床号", "样本号", "标本类型", "临床诊断", "报告单元名称", "检验时间",
         "审核时间", "检验者", "二维码"},
        {{"张三", "男", "46", "岁", "血液内科", "12", "1024", "全血", "贫血", "血液常规", "2026-12-01 07:45:00",
          "2026-12-01 08:20:00", "林晓雨", "http://lis.example/r/1024"}});
    // The flag as the data module shows it: its sign.
    auto detail = test::VectorDataset::texts({"名称", "文字结果", "标志", "结果单位", "参考范围", "结果颜色"},
                                             {{"白细胞", "12.5", "↑", "10^9/L", "3.5-9.5", "255"},
                                              {"红细胞", "4.8", "", "10^12/L", "男:4.3-5.8\r\n女:3.8-5.1", "0"},
                                              {"血小板", "210", "", "10^9/L", "125-350", "0"}});
    auto result = test::VectorDataset::texts({"项目数", "异常项目数"}, {{"3", "1"}});
    // The signature dataset holds one blob value, the PNG built above.
    auto sign = test::VectorDataset({"签名"}, {{data::Value::blob(tiny_png())}});

    Report report;
    report.load_from_blob(stream);
    EXPECT_EQ(report.document_name(), "检验报告单");
    report.add_dataset("db_pat", &pat);
    report.add_dataset("db_detail", &detail);
    report.add_dataset("db_result", &result);
    report.add_dataset("sign_testman", &sign);
    report.set_main_dataset("db_pat");
    // prepare returns 1 here, matching the one-page footer the PDF text is checked for.
    EXPECT_EQ(report.prepare(), 1);

    const std::string pdf = (dir / "example.pdf").string();
    report.export_to(ExportFilter::Pdf, pdf);
    // An external tool turns the PDF back into text with its layout kept. Each expected piece must
    // appear in it, including the second line of the two-line reference range.
    std::string text = run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    for (const char* expected : {"第一人民医院", "血液常规检验报告单", "姓名:张三", "样本号:1024", "1. 白细胞", "12.5", "↑",
                                 "女:3.8-5.1", "3. 血小板", "共 3 项，异常 1 项", "检验者:林晓雨", "第1页 共1页"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;

    report.set_export_scale(2.0);
    // The JPEG export returns one file path per page. The single page is scanned for the code
    // image, whose text must contain the patient row's code field.
    auto pages = report.export_to(ExportFilter::Jpeg, (dir / "example.jpg").string());
    ASSERT_EQ(pages.size(), 1u);
    std::string scanned = run("zbarimg -q --raw '" + pages[0] + "' 2>/dev/null");
    EXPECT_NE(scanned.find("http://lis.example/r/1024"), std::string::npos) << scanned;

    // Removes the temporary files, then clears the shared variables again.
    fs::remove_all(dir);
    ReportVariables::instance().clear();
}

}  // namespace
