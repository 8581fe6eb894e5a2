// The blood-bank forms through their exports on the sample database and its
// blood-bank styles: the PDF read back with pdftotext, its pictures counted
// and its QR code decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "../support/temp_dir.h"
#include "cups_server.h"
#include "data/connection.h"
#include "data/query.h"
#include "lab_host.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

class BloodExports : public OwnLibraryHost {
protected:
    void SetUp() override {
        OwnLibraryHost::SetUp();
        ::unsetenv("DISPLAY");
        load_library();
        connect(*lib, "<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH>");
    }

    //! The QR code in the top right corner of page 1, decoded from a sharp
    //! rendering at the first resolution that reads.
    std::string qr_of(const std::string& pdf) {
        for (int dpi : {300, 400, 250}) {
            const std::string png = dir / ("qr" + std::to_string(dpi));
            run_command("pdftoppm -r " + std::to_string(dpi) + " -aa no -aaVector no -f 1 -l 1 -x " +
                std::to_string(dpi * 65 / 10) + " -y 0 -W " + std::to_string(dpi * 16 / 10) + " -H " +
                std::to_string(dpi * 16 / 10) + " -png -singlefile '" + pdf + "' '" + png + "'");
            std::string qr = run_command("zbarimg --raw -q -Sdisable -Sqrcode.enable '" + png + ".png' 2>/dev/null");
            while (!qr.empty() && (qr.back() == '\n' || qr.back() == '\r')) qr.pop_back();
            if (!qr.empty()) return qr;
        }
        return {};
    }
    //! Pictures drawn on the pages (soft masks of transparent ones not counted).
    int picture_count(const std::string& pdf) {
        const std::string list = run_command("pdfimages -list '" + pdf + "'");
        const std::regex picture_line("\\n +[0-9]+ +[0-9]+ +image ");
        return static_cast<int>(std::distance(std::sregex_iterator(list.begin(), list.end(), picture_line),
                                              std::sregex_iterator()));
    }
};

TEST_F(BloodExports, IssueFormPdfShowsBagsGroupsSignaturesAndQrCode) {
    auto reportblood = TARVEX_EXPORT_FN(*lib, f_reportblood);
    ASSERT_EQ(reportblood("FX2612010001", "", 0, 1802), 0) << log_text();
    const std::string pdf = dir / "pdf/出库单[FX2612010001].pdf";
    ASSERT_TRUE(fs::exists(pdf)) << log_text();
    EXPECT_NE(run_command("qpdf --check '" + pdf + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);

    const std::string text = squeeze_blanks(run_command("pdftotext -layout '" + pdf + "' -"));
    for (const char* expected :
         {"青禾市中心医院", "输血科发血单", "出库单号:FX2612010001", "出库时间:2026-12-01 11:20:00", "姓名:沈墨言", "受血者血型:A型 RhD阳性",
          "0226120100123", "0226120100456", "去白细胞悬浮红细胞", "单采血小板", "取血人:何护士",
          "血型检验:0201", "审核者:0202", "出库人:0203", "操作人:0201", "配血人:0202"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Each bag's line carries its donor's blood group.
    for (const char* bag : {"0226120100123", "0226120100456"}) {
        const std::size_t at = text.find(bag);
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(text.substr(at, text.find('\n', at) - at).find("A型 RhD阳性"), std::string::npos);
    }
    // Five signatures (the padded cross-matcher's number found too) as
    // pictures, and the QR code, drawn as sharp rectangles, read back.
    EXPECT_EQ(picture_count(pdf), 5);
    EXPECT_EQ(qr_of(pdf), scalar("select QRText from bld_issue where issueno = 'FX2612010001'"));
}

TEST_F(BloodExports, CrossmatchFormPdfShowsBagsConclusionsSignaturesAndQrCode) {
    auto reportmatch = TARVEX_EXPORT_FN(*lib, func_reportmatch);
    ASSERT_EQ(reportmatch("PX2612010001", "", 0, 1802), 0) << log_text();
    const std::string pdf = dir / "pdf/配血单[PX2612010001].pdf";
    ASSERT_TRUE(fs::exists(pdf)) << log_text();

    const std::string text = squeeze_blanks(run_command("pdftotext -layout '" + pdf + "' -"));
    for (const char* expected : {"交叉配血报告单", "配血单号:PX2612010001", "抗体筛查:阴性", "配血方法:微柱凝胶法", "配血时间:2026-12-01 10:50:00",
                                 "0226120100123", "0226120100789", "无凝集无溶血", "相合", "血型检验:0201",
                                 "审核者:0202", "配血人:0203"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(picture_count(pdf), 3);
    EXPECT_EQ(qr_of(pdf), scalar("select QRText from bld_match where matchno = 'PX2612010001'"));
}

TEST_F(BloodExports, IssueFormPrintsOnTheNamedPrinter) {
    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    auto reportblood = TARVEX_EXPORT_FN(*lib, f_reportblood);
    ASSERT_EQ(reportblood("FX2612010001", "labprinter", 0, 1), 0) << log_text();
    const std::string printed = cups.wait_for_output();
    ASSERT_EQ(printed.rfind("%PDF", 0), 0u) << printed.substr(0, 64) << cups.logs();
    write_file(dir / "printed.pdf", printed);
    const std::string text = squeeze_blanks(run_command("pdftotext -layout '" + dir / "printed.pdf" + "' -"));
    EXPECT_NE(text.find("0226120100456"), std::string::npos) << text;
    EXPECT_NE(text.find("配血人:0202"), std::string::npos) << text;
    // The printer stays chosen: the cross-match form without a name prints there too.
    fs::remove(cups.output());
    auto reportmatch = TARVEX_EXPORT_FN(*lib, func_reportmatch);
    ASSERT_EQ(reportmatch("PX2612010001", "", 0, 1), 0) << log_text();
    write_file(dir / "printed2.pdf", cups.wait_for_output());
    EXPECT_NE(run_command("pdftotext '" + dir / "printed2.pdf" + "' -").find("0226120100789"), std::string::npos);
}

TEST_F(BloodExports, ResultCodesReachTheHost) {
    auto reportblood = TARVEX_EXPORT_FN(*lib, f_reportblood);
    auto reportmatch = TARVEX_EXPORT_FN(*lib, func_reportmatch);
    data::Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=" + db);
    c.open();
    // A style that cannot be run, and null texts counted as empty ones.
    c.execute("update Lab_RptStyle set RptStyleContent = X'' where RptStyleID = 31");
    EXPECT_EQ(reportblood("FX2612010001", nullptr, 31, 1802), -100);
    EXPECT_EQ(reportmatch(nullptr, nullptr, 31, 1802), -100);
    // The blood rows cannot be read: the procedure is gone.
    c.execute("delete from lis_procedure where name = 'sp_blood_getmatchinfo'");
    EXPECT_EQ(reportmatch("PX2612010001", "", 0, 1802), -1);
    EXPECT_FALSE(fs::exists(dir / "pdf/配血单[PX2612010001].pdf"));
}

}  // namespace
}  // namespace tarvex::test
