// Laboratory reports through the print exports on the sample database and
// its report styles: PDF and JPEG exports read back with real tools, the
// print record of type 4, the caller check of external systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/temp_dir.h"
#include "cups_server.h"
#include "data/connection.h"
#include "data/query.h"
#include "lab_host.h"
#include "platform/files.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

// A word of a PDF page as pdftotext places it, in points from the top-left.
struct Word {
    double x1, y1, x2, y2;
    std::string text;
};

std::vector<Word> page_words(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    const std::string bbox = run_command("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' -");
    std::vector<Word> words;
    const std::regex word_re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                             "yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(bbox.begin(), bbox.end(), word_re), end; it != end; ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                         (*it)[5]});
    return words;
}

// A page drawn by pdftoppm: 2 pixels a point, RGB.
struct PageImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    static PageImage render(const std::string& pdf, int page, const std::string& out) {
        const std::string p = std::to_string(page);
        run_command("pdftoppm -r 144 -f " + p + " -l " + p + " -singlefile '" + pdf + "' '" + out + "'");
        PageImage image;
        std::ifstream f(out + ".ppm", std::ios::binary);
        std::string magic;
        int maxval = 0;
        f >> magic >> image.width >> image.height >> maxval;
        f.get();
        if (magic != "P6" || maxval != 255) return {};
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        f.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
        return f ? image : PageImage{};
    }

    // The ink of a word: "red", "blue" or "black" by the most pixels of that
    // colour inside its box, "none" when it has no ink.
    std::string ink(const Word& w) const {
        int red = 0, blue = 0, black = 0;
        for (int y = static_cast<int>(w.y1 * 2); y < static_cast<int>(w.y2 * 2) && y < height; ++y)
            for (int x = static_cast<int>(w.x1 * 2); x < static_cast<int>(w.x2 * 2) && x < width; ++x) {
                const unsigned char* px = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                if (px[0] > 150 && px[1] < 100 && px[2] < 100) ++red;
                else if (px[2] > 150 && px[0] < 100 && px[1] < 100) ++blue;
                else if (px[0] < 100 && px[1] < 100 && px[2] < 100) ++black;
            }
        if (red + blue + black == 0) return "none";
        if (red >= blue && red >= black) return "red";
        return blue >= black ? "blue" : "black";
    }
};

class PrintExports : public OwnLibraryHost {
protected:
    void SetUp() override {
        OwnLibraryHost::SetUp();
        ::unsetenv("DISPLAY");  // these runs have no screen: windows fail at once
        ::unsetenv("TARVEX_CALLER_TAG");
        ::unsetenv("TARVEX_CALLER_TEXT");
        load_library();
        connect(*lib, "<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH><EXPORTPICPATH>" + dir / "jpg" +
                          "</EXPORTPICPATH><LOGINUSRNA>张医生</LOGINUSRNA>");
    }
};

TEST_F(PrintExports, PdfOfTheRoutineReportShowsEverythingAndItsQrCodeReadsBack) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    const int pages = tarvex("2612010001", 1802);
    ASSERT_GE(pages, 1) << log_text();
    const std::string pdf = dir / "pdf/2612010001.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_NE(run_command("qpdf --check '" + pdf + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    EXPECT_TRUE(std::regex_search(run_command("pdfinfo '" + pdf + "'"),
                                  std::regex("Pages: +" + std::to_string(pages) + "\n")));

    const std::string text = squeeze_blanks(run_command("pdftotext -layout '" + pdf + "' -"));
    EXPECT_NE(text.find("青禾市中心医院"), std::string::npos);
    EXPECT_NE(text.find("姓名:沈墨言"), std::string::npos);
    // Every result with its flag symbol.
    data::Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=" + db);
    c.open();
    data::Query rows("rows", &c);
    rows.set_sql("select i.itemname, r.textresult, r.resultflag from lab_result r join lab_rptitem i "
                 "on i.rpt_itemid = r.rpt_itemid where r.reportid = 2612010001");
    rows.open();
    ASSERT_EQ(rows.record_count(), 33);
    const std::pair<const char*, const char*> symbols[] = {{"H", "↑"}, {"L", "↓"}, {"HH", "*↑"},
                                                           {"LL", "*↓"}, {"P", "＋"}};
    for (rows.first(); !rows.eof(); rows.next()) {
        const std::string name = rows.value(0).to_text();
        const std::string result = rows.value(1).to_text();
        const std::size_t at = text.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find(result), std::string::npos) << line;
        for (const auto& [flag, symbol] : symbols) {
            if (rows.value(2).to_text() == flag) {
                EXPECT_NE(line.find(symbol), std::string::npos) << line;
            }
        }
    }
    // Split reference ranges print one range per line.
    EXPECT_NE(text.find("男:4.3-5.8"), std::string::npos);
    EXPECT_NE(text.find("女:3.8-5.1"), std::string::npos);
    EXPECT_EQ(text.find("男:4.3-5.8|"), std::string::npos);
    EXPECT_NE(text.find("第1页 共" + std::to_string(pages) + "页"), std::string::npos);
    // Four signatures, the QR code and the graphs are pictures of the page.
    const std::string images = run_command("pdfimages -list '" + pdf + "'");
    EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 2 + 4 + 1);

    // The top right corner of page 1 at 200 dpi, where the style puts the code.
    run_command("pdftoppm -r 200 -f 1 -l 1 -x 1250 -y 0 -W 404 -H 330 -png -singlefile '" + pdf + "' '" +
                dir / "qr" + "'");
    ASSERT_TRUE(fs::exists(dir / "qr.png"));
    std::string qr = run_command("zbarimg --raw -q -Sdisable -Sqrcode.enable '" + dir / "qr.png" + "' 2>/dev/null");
    while (!qr.empty() && (qr.back() == '\n' || qr.back() == '\r')) qr.pop_back();
    EXPECT_EQ(qr, scalar("select QRText from lab_report where reportid = 2612010001"));
}

TEST_F(PrintExports, JpegPagesOfTheLongReport) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    const int pages = tarvex("2612010002", 241);  // 60 results: the long style
    ASSERT_GE(pages, 2) << log_text();
    for (int p = 1; p <= pages; ++p) {
        char name[32];
        std::snprintf(name, sizeof name, "jpg/2612010002%04d.jpg", p);
        const std::string file = dir / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_NE(run_command("identify '" + file + "'").find("JPEG"), std::string::npos);
    }
    EXPECT_NE(log_text().find("报告ID:2612010002 样式ID:2"), std::string::npos);
}

TEST_F(PrintExports, AutoPrintThatFailsIsTakenBack) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    const std::string counters =
        "select ifnull(Print_Count, 'null') || '/' || ifnull(exprint_count, 'null') || '/' || "
        "ifnull(LastPrint_DT, 'null') from lab_report where reportid = 2612010002";
    const std::string before = scalar(counters);
    // Without a printer the printing fails: the record written before it is
    // taken back, so the report may still be printed once.
    EXPECT_EQ(tarvex("2612010002", 4), -10);
    EXPECT_EQ(scalar(counters), before);
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where ReportID = 2612010002"), "0");
    EXPECT_NE(log_text().find("打印失败,已撤销打印记录,报告单号:2612010002 返回值:-10"), std::string::npos)
        << log_text();
    // 1, 5 and 11 print without a record.
    for (int type : {1, 5, 11}) EXPECT_EQ(tarvex("2612010002", type), -10);
    EXPECT_EQ(scalar(counters), before);
    // A report printed by group of which no group printed.
    EXPECT_EQ(tarvex("2612010005", 4), -10);
    EXPECT_EQ(scalar("select Print_Count || '/' || count(l.Rpt_LogID) from lab_report r left join lab_reportlog l "
                     "on l.ReportID = r.reportid where r.reportid = 2612010005"),
              "0/0");
}

TEST_F(PrintExports, WindowsAndPageImagesWithoutTheirPrerequisites) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    // No display: the preview and the designer cannot open.
    EXPECT_EQ(tarvex("2612010002", 2), -10);
    EXPECT_EQ(tarvex("3", 378), -10);
    // Page images belong to merged printing; asked for directly there is no
    // list to take them.
    EXPECT_EQ(tarvex("2612010002", 507), -10);
    EXPECT_EQ(tarvex("2612010002", 3), -6);
    EXPECT_EQ(tarvex("2612010099", 1802), -2);
    EXPECT_EQ(tarvex("2612010007", 1802), -3);
}

TEST_F(PrintExports, SelfServiceUsesItsOwnStyleAndOperator) {
    auto connect = TARVEX_EXPORT_FN(*lib, f_lisinit);
    ASSERT_EQ(connect(cp("Provider=SQLite;Data Source=" + db).c_str(), "", ""), 0);  // operator cleared
    auto setsysparm = TARVEX_EXPORT_FN(*lib, f_setsysparm);
    setsysparm(cp("<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH>").c_str());
    auto tarvex_auto = TARVEX_EXPORT_FN(*lib, f_tarvex_auto);
    EXPECT_GE(tarvex_auto("2612010001", 1802), 1);
    EXPECT_NE(log_text().find("报告ID:2612010001 样式ID:4"), std::string::npos);  // the kiosk's style
    // Its results stand at fixed places, filled from the numbered variables.
    const std::string text = squeeze_blanks(run_command("pdftotext -layout '" + dir / "pdf/2612010001.pdf" + "' -"));
    EXPECT_NE(text.find("WBC 白细胞计数 32.50 *↑ 10^9/L 3.5-9.5"), std::string::npos) << text;
    EXPECT_NE(text.find("RBC 红细胞计数 2.85 ↓ 10^12/L 男:4.3-5.8"), std::string::npos);
    // No printer here: the print is recorded under the kiosk's operator and
    // taken back when it fails.
    keep_removed_print_records();
    EXPECT_EQ(tarvex_auto("2612010001", 4), -10);
    EXPECT_EQ(scalar("select LOG_User from removed_reportlog where ReportID = 2612010001"), "自助打印");
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where ReportID = 2612010001"), "0");
}

TEST_F(PrintExports, ExternalCallersAreCheckedAndLogged) {
    auto ext = TARVEX_EXPORT_FN(*lib, f_tarvex_ext);
    EXPECT_EQ(ext("2612010001", 1802, "orvane_ext_HIS"), 0);  // letter case differs: refused
    EXPECT_FALSE(fs::exists(dir / "pdf/2612010001.pdf"));
    EXPECT_EQ(log_text().find("外部调用"), std::string::npos);

    EXPECT_GE(ext("2612010001", 1802, cp("ORVANE_EXT_公众号").c_str()), 1);
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010001.pdf"));
    EXPECT_NE(log_text().find("外部调用方式(EXT)打印报告单!系统名称公众号"), std::string::npos);
    EXPECT_FALSE(fs::exists(host + "/打印日志.log"));  // one print log, not two

    // The fixed caller text, and the tag from the settings.
    EXPECT_GE(ext("2612010002", 1802, "ORVANE_HIS_CALLER"), 1);
    ::setenv("TARVEX_CALLER_TAG", "SITE000001", 1);
    EXPECT_EQ(ext("2612010002", 1802, "ORVANE_EXT_X"), 0);
    EXPECT_GE(ext("2612010002", 1802, "SITE000001 HIS"), 1);
    EXPECT_NE(log_text().find("系统名称HIS"), std::string::npos);
}

TEST_F(PrintExports, CallerTextsNameNoFileWithAControlCharacterAndWriteNoLineOfTheirOwn) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    auto ext = TARVEX_EXPORT_FN(*lib, f_tarvex_ext);
    // A report number read with its line break names the file the number
    // names; the log shows the break without breaking its line.
    ASSERT_GE(tarvex("2612010001\r\n", 1802), 1) << log_text();
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010001.pdf"));
    ASSERT_GE(ext("2612010002\t", 1802, cp("ORVANE_EXT_HIS\r\n记录时间:2017-01-01 0:00:00  伪造\n").c_str()), 1)
        << log_text();
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010002.pdf"));
    for (const auto& entry : fs::directory_iterator(dir / "pdf")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
            << name;
    }
    const std::string log = log_text();
    EXPECT_NE(log.find("  报告ID:2612010001\\r\\n 样式ID:"), std::string::npos) << log;
    EXPECT_NE(log.find("  外部调用方式(EXT)打印报告单!系统名称HIS\\r\\n记录时间:2017-01-01 0:00:00  伪造\\n\r\n"),
              std::string::npos)
        << log;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < log.size(); ++lines) {
        const std::size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = log.substr(at, end - at);
        EXPECT_EQ(line.rfind("记录时间:", 0), 0u) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        at = end + 2;
    }
    EXPECT_GE(lines, 4u);
}

TEST_F(PrintExports, AnExportClearsAwayWhatKilledExportsLeftInItsFolder) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    const std::string pdf = dir / "pdf/";
    fs::create_directories(pdf);
    // Writers killed in the middle of their file, as kill -9 leaves them.
    const auto killed_writer = [&](const std::string& file) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            platform::AtomicFile part(file);
            part.write(std::string(4096, '%'));
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
    };
    const auto temporaries = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(pdf))
            if (platform::is_atomic_temporary_name(e.path().filename().string()))
                names.push_back(e.path().filename().string());
        return names;
    };
    for (const char* report : {"2612010001", "2612010002", "other"}) killed_writer(pdf + report + ".pdf");
    std::vector<std::string> left = temporaries();
    ASSERT_EQ(left.size(), 3u);
    std::sort(left.begin(), left.end());
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(11);
    // Two of them have been lying there for eleven minutes, one is young.
    fs::last_write_time(pdf + left[0], old);
    fs::last_write_time(pdf + left[1], old);
    // Files of others, however old, stay.
    for (const char* name : {"notes.tmp", ".2612010001.pdf.bak", "2612010001.pdf.tmp1-1"}) {
        write_file(pdf + name, "theirs");
        fs::last_write_time(pdf + name, old);
    }

    ASSERT_GE(tarvex("2612010001", 1802), 1) << log_text();
    EXPECT_EQ(temporaries(), std::vector<std::string>{left[2]});
    for (const char* name : {"notes.tmp", ".2612010001.pdf.bak", "2612010001.pdf.tmp1-1"})
        EXPECT_EQ(read_file(pdf + name), "theirs") << name;
    EXPECT_NE(run_command("pdfinfo '" + pdf + "2612010001.pdf'").find("Pages:"), std::string::npos);
}

TEST_F(PrintExports, ExternalPrintWithTheSystemNameAsSource) {
    auto ext = TARVEX_EXPORT_FN(*lib, f_tarvex_ext);
    auto connect = TARVEX_EXPORT_FN(*lib, f_lisinit);
    ASSERT_EQ(connect(cp("Provider=SQLite;Data Source=" + db).c_str(), "", ""), 0);  // no operator
    // The designer becomes a recorded print; without a printer it fails and
    // is taken back.
    keep_removed_print_records();
    ext("2612010002", 378, "ORVANE_EXT_HIS'1");
    EXPECT_EQ(scalar("select LOG_User || '|' || LOG_Content from removed_reportlog where ReportID = 2612010002"),
              "HIS'1|HIS'1打印");
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where ReportID = 2612010002"), "0");

    auto kovex = TARVEX_EXPORT_FN(*lib, f_kovexreport_ext);
    auto setsysparm = TARVEX_EXPORT_FN(*lib, f_setsysparm);
    setsysparm(cp("<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH>").c_str());
    EXPECT_GE(kovex("2612010001", 1802, "", ""), 1);
    EXPECT_NE(log_text().find("系统名称()"), std::string::npos);
}

TEST_F(PrintExports, LaboratoryCentreHandsItsOptionsAndStyle) {
    auto lc = TARVEX_EXPORT_FN(*lib, f_tarvex_lc);
    EXPECT_GE(lc("2612010002", 1802, 9, cp("备注:加急").c_str()), 1);
    EXPECT_NE(log_text().find("报告ID:2612010002 样式ID:9"), std::string::npos);
    EXPECT_NE(log_text().find("外部调用方式打印报告单!LC系统名称检验中心 打印样式:9"),
              std::string::npos);
}

TEST_F(PrintExports, PdfRouteRestoresThePrinterName) {
    auto pdf = TARVEX_EXPORT_FN(*lib, f_tarvex2pdf_ext);
    EXPECT_EQ(pdf("2612010002", "nobody", "P1"), 0);
    // Printing fails without a printer; nothing is recorded on this route.
    pdf("2612010002", "ORVANE_EXT_HIS", "");
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010002"), "0");
    EXPECT_NE(log_text().find("外部调用方式(PDF)打印报告单!系统名称HIS"), std::string::npos);
}

TEST_F(PrintExports, AutoPrintIsARealCupsJobAndARecordedPrint) {
    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    const int pages = tarvex("2612010001", 4);
    ASSERT_GE(pages, 1) << log_text();
    const std::string printed = cups.wait_for_output();
    ASSERT_EQ(printed.rfind("%PDF", 0), 0u) << printed.substr(0, 64) << cups.logs();
    write_file(dir / "printed.pdf", printed);
    EXPECT_NE(run_command("pdftotext '" + dir / "printed.pdf" + "' -").find("沈墨言"), std::string::npos);
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010001"), "1");
    EXPECT_EQ(scalar("select LOG_Content from lab_reportlog where ReportID = 2612010001"), "AUTOPRINT打印");
    // Type 1 prints again without a record.
    fs::remove(cups.output());
    EXPECT_EQ(tarvex("2612010001", 1), pages);
    EXPECT_EQ(cups.wait_for_output().rfind("%PDF", 0), 0u);
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010001"), "1");
}

// A report printed by result group of which one group fails: the groups that
// printed are on paper, so the print stays recorded, and the job answers the
// failure.
TEST_F(PrintExports, GroupPrintWithAFailedGroupKeepsItsRecord) {
    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    data::Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=" + db);
    c.open();
    c.execute("update Lab_RptUnit_Item set RptStyleID = 77 where RptUnitID = 4 and GroupSeq = 2");
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    EXPECT_EQ(tarvex("2612010005", 4), -11);
    const std::string printed = cups.wait_for_output();
    ASSERT_EQ(printed.rfind("%PDF", 0), 0u) << cups.logs();
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010005"), "1");
    EXPECT_EQ(scalar("select LOG_Content from lab_reportlog where ReportID = 2612010005"), "AUTOPRINT打印");
    EXPECT_EQ(log_text().find("已撤销打印记录"), std::string::npos);
}

// A printer the print system does not know: the report prints on the
// default printer, and the print log says so.
TEST_F(PrintExports, UnknownPrinterPrintsOnTheDefaultPrinter) {
    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    auto lisinit = TARVEX_EXPORT_FN(*lib, f_lisinit);
    ASSERT_EQ(lisinit(cp(connection()).c_str(), "WARD3-LASER", ""), 0);
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    EXPECT_GE(tarvex("2612010001", 1), 1) << log_text();
    const std::string printed = cups.wait_for_output();
    ASSERT_EQ(printed.rfind("%PDF", 0), 0u) << cups.logs();
    EXPECT_NE(log_text().find("打印机[WARD3-LASER]不存在,使用默认打印机[LABPRINTER]"), std::string::npos)
        << log_text();
}

TEST_F(PrintExports, GroupReportWithItemCodeVariables) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    EXPECT_GE(tarvex("2612010005", 1802), 3);
    // Group 1 prints on the hepatitis B style, filled by item codes.
    const std::string text =
        squeeze_blanks(run_command("pdftotext -layout '" + dir / "pdf/2612010005(1).pdf" + "' -"));
    EXPECT_NE(text.find("第1组 共3组"), std::string::npos) << text;
    EXPECT_NE(text.find("HBsAg 乙肝表面抗原"), std::string::npos) << text;
    const std::string group3 =
        squeeze_blanks(run_command("pdftotext -layout '" + dir / "pdf/2612010005(3).pdf" + "' -"));
    EXPECT_NE(group3.find("第3组 共3组"), std::string::npos) << group3;
}

TEST_F(PrintExports, MicrobiologyReportWithItsSensitivityTable) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    EXPECT_GE(tarvex("2612010003", 1802), 1);
    const std::string text = squeeze_blanks(run_command("pdftotext -layout '" + dir / "pdf/2612010003.pdf" + "' -"));
    EXPECT_NE(text.find("细菌:大肠埃希菌"), std::string::npos);
    EXPECT_NE(text.find("细菌:粪肠球菌"), std::string::npos);
    EXPECT_EQ(text.find("$$$"), std::string::npos);
    EXPECT_NE(log_text().find("样式ID:5"), std::string::npos);
    // Without growth only the placeholder row is left: the second style.
    EXPECT_GE(tarvex("2612010004", 1802), 1);
    EXPECT_NE(log_text().find("报告ID:2612010004 样式ID:6"), std::string::npos);
}

// The stain result of the microbiology report takes two lines: its row grows
// so both show, starting level with the item name, and the next row moves
// down below them.
TEST_F(PrintExports, MicrobiologyResultOfSeveralLinesShowsWholeInItsRow) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    ASSERT_GE(tarvex("2612010003", 1802), 1);
    const std::vector<Word> words = page_words(dir / "pdf/2612010003.pdf", 1);
    const auto find = [&](const std::string& text) {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (words[i].text == text) return i;
        ADD_FAILURE() << text << " not on page 1";
        return words.size();
    };
    // The row, and the next one with its result (">10^5 CFU/mL").
    const std::size_t name = find("涂片革兰染色"), next = find("菌落计数"), next_result = find("&gt;10^5");
    ASSERT_LT(name, words.size());
    ASSERT_LT(next, words.size());
    ASSERT_LT(next_result, words.size());

    // The words of the result are those of the result column above the next
    // row's result; read top down they make the whole text.
    const Word next_value = words[next_result];
    std::vector<Word> lines;
    for (const Word& w : words)
        if (std::abs(w.x1 - next_value.x1) < 1 && w.y1 < next_value.y1 - 1 && w.y2 > words[name].y1 - 30)
            lines.push_back(w);
    std::sort(lines.begin(), lines.end(), [](const Word& a, const Word& b) { return a.y1 < b.y1; });
    std::string joined;
    for (const Word& w : lines) joined += w.text;
    ASSERT_EQ(joined, "革兰阴性杆菌(++)，革兰阳性球菌(+)");
    ASSERT_GE(lines.size(), 2u) << "the result takes two lines";

    // The first line is level with the item name, the last ends above the next row.
    EXPECT_NEAR(lines.front().y1, words[name].y1, 3.0);
    EXPECT_LE(lines.back().y2, words[next].y1 + 0.5);
    // Nothing of the row above reaches into the result.
    for (const Word& w : words) {
        if (w.y1 >= words[name].y1 - 5 || std::abs(w.x1 - next_value.x1) < 1) continue;
        EXPECT_LE(w.y2, lines.front().y1 + 0.5) << w.text;
    }
}

// The style colours each row's result and flag by the row's own flag (high
// and positive red, low blue, others black), read back from the ink of the
// words on the printed pages.
TEST_F(PrintExports, ResultsAndFlagsPrintInTheColourOfTheirFlag) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    const int pages = tarvex("2612010001", 1802);
    ASSERT_GE(pages, 1) << log_text();
    const std::string pdf = dir / "pdf/2612010001.pdf";
    std::vector<std::vector<Word>> words;
    std::vector<PageImage> images;
    for (int p = 1; p <= pages; ++p) {
        words.push_back(page_words(pdf, p));
        images.push_back(PageImage::render(pdf, p, dir / ("page" + std::to_string(p))));
        ASSERT_GT(images.back().width, 0) << "page " << p;
    }
    const std::map<std::string, std::string> ink_of_flag = {{"H", "red"},  {"HH", "red"},   {"P", "red"},
                                                            {"L", "blue"}, {"LL", "blue"},  {"M", "black"},
                                                            {"N", "black"}, {"Q", "black"}, {"W", "black"}};
    data::Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=" + db);
    c.open();
    data::Query rows("rows", &c);
    rows.set_sql("select i.itemname, r.textresult, r.resultflag from lab_result r join lab_rptitem i "
                 "on i.rpt_itemid = r.rpt_itemid where r.reportid = 2612010001");
    rows.open();
    std::map<std::string, int> checked;  // by ink, results and flags
    for (rows.first(); !rows.eof(); rows.next()) {
        const std::string name = rows.value(0).to_text(), flag = rows.value(2).to_text();
        SCOPED_TRACE(name + " " + flag);
        ASSERT_EQ(ink_of_flag.count(flag), 1u);
        const std::string& want = ink_of_flag.at(flag);
        bool found = false;
        for (std::size_t p = 0; p < words.size() && !found; ++p) {
            for (const Word& n : words[p]) {
                if (n.text != name || n.x1 > 200) continue;
                found = true;
                // The result column starts 72 mm into the band, the flag column 100 mm.
                std::string result_text;
                for (const Word& w : words[p]) {
                    if (std::abs(w.y1 - n.y1) > 1.5 || w.x1 < 225 || w.x1 >= 345) continue;
                    if (w.x1 < 311) result_text += w.text;
                    EXPECT_EQ(images[p].ink(w), want) << w.text;
                    ++checked[want];
                }
                EXPECT_EQ(result_text, rows.value(1).to_text());
                break;
            }
        }
        EXPECT_TRUE(found) << "row not printed";
    }
    // Every kind of ink was seen, results and flags alike.
    EXPECT_GE(checked["red"], 2 * 10);
    EXPECT_GE(checked["blue"], 2 * 8);
    EXPECT_GE(checked["black"], 10);
}

}  // namespace
}  // namespace tarvex::test
