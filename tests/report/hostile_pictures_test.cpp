// Pictures of the haematology report (2612010001, its four graphs drawn from
// the picture files 图片_1 to 图片_4 by g_pic1 to g_pic4) replaced by damaged
// and by huge ones: the report prints, the print log says which picture of
// which report was left out or read smaller, and memory follows the size the
// pictures are drawn at, read back from the exported PDF with pdfimages.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../support/command.h"
#include "../support/large_pictures.h"
#include "engine/image_cache.h"
#include "engine/report.h"
#include "lab_fixture.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

// "WIDTHxHEIGHT" of each picture in the PDF (soft masks not counted).
std::vector<std::string> picture_sizes(const std::string& pdf) {
    const std::string list = test::run_command("pdfimages -list '" + pdf + "' 2>/dev/null");
    static const std::regex line("\\n +[0-9]+ +[0-9]+ +image +([0-9]+) +([0-9]+) ");
    std::vector<std::string> sizes;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), line); it != std::sregex_iterator(); ++it)
        sizes.push_back((*it)[1].str() + "x" + (*it)[2].str());
    return sizes;
}

class HostilePictures : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        use_private_root();
        engine::ReportVariables::instance().clear();
        inside(*dm).exports.ExportPdfPath = dir / "pdf";
    }
    void TearDown() override { engine::ReportVariables::instance().clear(); }

    void set_graph(int id, const data::Blob& bytes) {
        check_connection()->execute("update lab_graph set content = ? where graphid = ?",
                                    {data::Value::blob(bytes), data::Value::integer(id)});
    }
    int print() { return dm->PrintLabReport("2612010001", omExportPdf, 0, ""); }
    std::string pdf() const { return dir / "pdf/2612010001.pdf"; }
    std::string picture_file(const std::string& name) const { return dir / ("root/orvanepic/" + name); }
    bool log_has(const std::string& text) const { return print_log().find(text) != std::string::npos; }
};

TEST_F(HostilePictures, DamagedPictureIsNamedAndTheReportPrintsWithoutIt) {
    ASSERT_EQ(print(), 1);
    const std::size_t all = picture_sizes(pdf()).size();
    ASSERT_GE(all, 8u);  // four graphs, signatures, the QR code
    const std::string graph = test::read_file(picture_file("1_WBC散点图.png"));
    ASSERT_GT(graph.size(), 200u);

    const struct {
        const char* what;
        data::Blob bytes;
        std::string reason;
    } cases[] = {
        {"cut off", data::Blob(graph.begin(), graph.begin() + graph.size() / 2), "PNG picture could not be read"},
        {"no picture at all", data::Blob(200, 'x'), "not a PNG, JPEG or BMP picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_graph(1, c.bytes);
        fs::remove(dir / "打印日志.LOG");
        fs::remove(pdf());
        EXPECT_EQ(print(), 1);
        EXPECT_EQ(picture_sizes(pdf()).size(), all - 1);
        EXPECT_TRUE(log_has("2612010001报告单图片无法显示:g_pic1(" + picture_file("1_WBC散点图.png") + ") " +
                            c.reason))
            << print_log();
        EXPECT_FALSE(log_has("g_pic2"));
    }
}

// A 12,000 x 12,000 PNG (576 MB decoded) and JPEG as graphs drawn 45 x 20 mm:
// each is read at little more than the 532 x 237 pixels its box takes at
// 300 dpi, and the PNG, read in full to be reduced, is named.
TEST_F(HostilePictures, HugePicturesPrintReadAtTheSizeTheyAreDrawn) {
    set_graph(1, test::large_png(12000, 12000));
    set_graph(4, test::large_jpeg(12000, 12000));
    engine::clear_image_cache();
    EXPECT_EQ(print(), 1);
    const std::vector<std::string> sizes = picture_sizes(pdf());
    std::string all;
    for (const auto& s : sizes) all += s + " ";
    EXPECT_NE(all.find("546x546 "), std::string::npos) << all;  // blocks of 22 x 22 pixels
    EXPECT_NE(all.find("750x750 "), std::string::npos) << all;  // 1/8 by the decoder, then 2 x 2
    EXPECT_EQ(all.find("12000"), std::string::npos) << all;
    EXPECT_LT(engine::image_cache_peak_bytes(), std::size_t(32) << 20);

    EXPECT_TRUE(log_has("2612010001报告单图片过大,按显示大小读取:g_pic1(" + picture_file("1_WBC散点图.png") +
                        ") 12000x12000 -> 546x546"))
        << print_log();
    EXPECT_FALSE(log_has("g_pic4"));
    EXPECT_FALSE(log_has("无法显示"));
}

}  // namespace
}  // namespace tarvex::report
