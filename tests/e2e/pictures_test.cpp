// The pictures of a lab report through the exports: each report shows its
// own pictures, also when the next report writes its pictures under the same
// file names and when several processes share one picture folder; the QR code
// reads back from the JPEG page and from a raster of the PDF.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "../support/command.h"
#include "../support/mounts.h"
#include "data/connection.h"
#include "data/query.h"
#include "lab_host.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

// "WIDTHxHEIGHT" of each picture drawn on the pages (soft masks not counted).
std::vector<std::string> picture_sizes(const std::string& pdf) {
    const std::string list = run_command("pdfimages -list '" + pdf + "' 2>/dev/null");
    static const std::regex line("\\n +[0-9]+ +[0-9]+ +image +([0-9]+) +([0-9]+) ");
    std::vector<std::string> sizes;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), line); it != std::sregex_iterator(); ++it)
        sizes.push_back((*it)[1].str() + "x" + (*it)[2].str());
    return sizes;
}

// The images of the PDF as pdfimages lists them, soft masks included.
std::size_t image_count(const std::string& pdf) {
    const std::string list = run_command("pdfimages -list '" + pdf + "' 2>/dev/null");
    static const std::regex line("\\n +[0-9]+ +[0-9]+ +(image|smask) ");
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(list.begin(), list.end(), line), std::sregex_iterator()));
}

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

std::string zbar_qr(const std::string& image) {
    std::string qr = run_command("zbarimg --raw -q -Sdisable -Sqrcode.enable '" + image + "' 2>/dev/null");
    while (!qr.empty() && (qr.back() == '\n' || qr.back() == '\r')) qr.pop_back();
    return qr;
}

class ReportPictures : public OwnLibraryHost {
protected:
    void SetUp() override {
        OwnLibraryHost::SetUp();
        ::unsetenv("DISPLAY");
        ::unsetenv("TARVEX_CALLER_TAG");
        ::unsetenv("TARVEX_CALLER_TEXT");
    }

    void export_to(const std::string& folder) {
        auto setsysparm = TARVEX_EXPORT_FN(*lib, f_setsysparm);
        ASSERT_EQ(setsysparm(cp("<EXPORTPDFPATH>" + folder + "</EXPORTPDFPATH><EXPORTPICPATH>" + folder +
                                "</EXPORTPICPATH>")
                                 .c_str()),
                  0);
    }

    void sql(const std::string& statement, const std::vector<data::Param>& params = {}) {
        data::Connection c;
        c.set_connection_string(connection());
        c.open();
        data::Query q("change", &c);
        q.set_sql(statement);
        for (const auto& p : params) q.set_param(p.name, p.value);
        q.execute();
    }
};

TEST_F(ReportPictures, EachReportShowsItsOwnGraphUnderTheSameFileName) {
    load_library();
    connect(*lib);
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);

    export_to(dir / "first");
    ASSERT_EQ(tarvex("2612010001", 1802), 1) << log_text();
    const std::vector<std::string> first = picture_sizes(dir / "first/2612010001.pdf");
    ASSERT_GE(first.size(), 8u);

    // The next report's scatter plot is another picture, written under the
    // same name 1_WBC散点图.png in the same picture folder.
    const std::string png = dir / "other.png";
    run_command("convert -size 173x59 gradient:red-blue '" + png + "'");
    const std::string bytes = read_file(png);
    ASSERT_GT(bytes.size(), 100u);
    ASSERT_FALSE(has(first, "173x59"));
    sql("update lab_graph set content = :c where graphid = 1",
        {{"c", data::Value::blob(data::Blob(bytes.begin(), bytes.end()))}});

    export_to(dir / "second");
    ASSERT_EQ(tarvex("2612010001", 1802), 1) << log_text();
    const std::vector<std::string> second = picture_sizes(dir / "second/2612010001.pdf");
    EXPECT_TRUE(has(second, "173x59")) << run_command("pdfimages -list '" + dir / "second/2612010001.pdf" + "'");
    EXPECT_EQ(second.size(), first.size());
    // And the first report's graph again, after the second.
    sql("update lab_graph set content = (select content from lab_graph where graphid = 2) where graphid = 1");
    export_to(dir / "third");
    ASSERT_EQ(tarvex("2612010001", 1802), 1) << log_text();
    EXPECT_FALSE(has(picture_sizes(dir / "third/2612010001.pdf"), "173x59"));
}

// Every file below `folder` (links not followed), by path.
std::vector<std::string> files_below(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory()) out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The picture folder a host names may be the database's folder, a folder
// above it, a folder with files and folders of others, or a link to another
// folder: printing twice (the second print clears what the first wrote)
// costs none of those files, and each report has all its pictures.
TEST_F(ReportPictures, PictureFolderSettingsNeverCostTheHostAFile) {
    fs::create_directories(dir / "data/backup");
    fs::rename(db, dir / "data/lis.db");
    db = dir / "data/lis.db";
    write_file(dir / "data/backup/lis.db.1", "yesterday's copy");
    fs::create_directories(dir / "shared/sub");
    for (const char* name : {"shared/readme.txt", "shared/9_旧图.png", "shared/sub/1_WBC散点图.png"})
        write_file(dir / name, "another program's");
    fs::create_directories(dir / "other");
    write_file(dir / "other/keep.txt", "x");
    fs::create_directory_symlink(dir / "other", dir / "root/orvanepic");
    const std::string cases[] = {dir / "data", dir.path(), dir / "shared", "c:\\orvanepic"};
    load_library();
    auto lisinit = TARVEX_EXPORT_FN(*lib, f_lisinit);
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    int n = 0;
    for (const std::string& setting : cases) {
        SCOPED_TRACE(setting);
        write_file(host + "/config.ini", "[lispic]\nsavepath=" + setting + "\n");
        ASSERT_EQ(lisinit(cp(connection()).c_str(), "", ""), 0) << log_text();
        std::vector<std::string> before;
        for (const char* folder : {"data", "shared", "other"})
            for (const std::string& file : files_below(dir / folder)) before.push_back(file);
        ASSERT_TRUE(has(before, db + "-wal"));
        for (int round = 0; round < 2; ++round) {
            const std::string out = dir / ("out" + std::to_string(++n));
            export_to(out);
            ASSERT_EQ(tarvex("2612010001", 1802), 1) << log_text();
            EXPECT_EQ(image_count(out + "/2612010001.pdf"), 12u);
        }
        for (const std::string& file : before) EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(fs::is_symlink(dir / "root/orvanepic"));
    }
    EXPECT_EQ(lisinit(cp(connection()).c_str(), "", ""), 0) << log_text();
    EXPECT_EQ(scalar("select count(*) from lab_graph where reportid = 2612010001"), "4");
}

// With a picture folder that is not cleared (here the database's), the
// earlier report's picture files stay; a report without pictures printed
// next shows none of them.
TEST_F(ReportPictures, AReportWithoutPicturesAfterOneWithShowsOnlyItsOwnImages) {
    write_file(host + "/config.ini", "[lispic]\nsavepath=" + dir.path() + "\n");
    load_library();
    connect(*lib);
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    export_to(dir / "first");
    ASSERT_EQ(tarvex("2612010001", 1802), 1) << log_text();
    ASSERT_EQ(image_count(dir / "first/2612010001.pdf"), 12u);
    ASSERT_TRUE(fs::exists(dir / "1_WBC散点图.png"));

    sql("delete from lab_graph where reportid = 2612010001");
    export_to(dir / "second");
    ASSERT_EQ(tarvex("2612010001", 1802), 1) << log_text();
    EXPECT_EQ(image_count(dir / "second/2612010001.pdf"), 8u);
}

// A picture folder that takes no files (one that refuses writes, a full
// disk): the report still has all its pictures, from the job's own bytes,
// and the print log says once that the files could not be written.
TEST_F(ReportPictures, PicturesThatCannotBeWrittenAreStillPrinted) {
    load_library();
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    for (const std::string what : {"locked", "full"}) {
        SCOPED_TRACE(what);
        const FolderTakingNoFiles folder(what, dir.path());
        if (!folder.why_not().empty()) {
            if (what == "locked") GTEST_SKIP() << folder.why_not();
            std::cout << "full disk case skipped: " << folder.why_not() << "\n";
            continue;
        }
        const std::string& pictures = folder.path();
        write_file(host + "/config.ini", "[lispic]\nsavepath=" + pictures + "\n");
        connect(*lib);
        const std::size_t log_size = log_text().size();
        const std::string out = dir / ("out-" + what);
        export_to(out);
        ASSERT_EQ(tarvex("2612010001", 1802), 1) << log_text();
        EXPECT_EQ(image_count(out + "/2612010001.pdf"), 12u);
        EXPECT_FALSE(fs::exists(pictures + "/1_WBC散点图.png"));
        const std::string log = log_text().substr(log_size);
        const std::size_t line = log.find("图片文件保存失败(4个):");
        EXPECT_NE(line, std::string::npos) << log;
        EXPECT_EQ(log.find("图片文件保存失败", line + 1), std::string::npos) << log;
    }
}

// Eight processes exporting the haematology report again and again with one
// picture folder: every PDF carries all its pictures.
TEST_F(ReportPictures, ProcessesSharingThePictureFolderEachPrintAllTheirPictures) {
    constexpr int kProcesses = 8, kReports = 6;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Its own host folder and database copy; the root, and with it
            // the picture folder c:\orvanepic, is the one all share.
            const std::string host = dir / ("host" + std::to_string(p));
            fs::create_directories(host);
            ::setenv("TARVEX_HOST_DIR", host.c_str(), 1);
            const std::string db = dir / ("lis" + std::to_string(p) + ".db");
            fs::copy_file(dir / "lis.db", db);
            void* handle = ::dlopen(TARVEX_BINARY_DIR "/lib/libtarvexdll.so", RTLD_NOW | RTLD_LOCAL);
            if (!handle) ::_exit(2);
            auto lisinit = reinterpret_cast<decltype(&f_lisinit)>(::dlsym(handle, "f_lisinit"));
            auto setsysparm = reinterpret_cast<decltype(&f_setsysparm)>(::dlsym(handle, "f_setsysparm"));
            auto tarvex = reinterpret_cast<decltype(&f_tarvex)>(::dlsym(handle, "f_tarvex"));
            if (lisinit(cp("Provider=SQLite;Data Source=" + db).c_str(), "", "") != 0) ::_exit(3);
            for (int r = 0; r < kReports; ++r) {
                const std::string out = dir / ("out/" + std::to_string(p) + "-" + std::to_string(r));
                setsysparm(cp("<EXPORTPDFPATH>" + out + "</EXPORTPDFPATH>").c_str());
                if (tarvex("2612010001", 1802) != 1) ::_exit(4);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // What one process alone prints.
    load_library();
    connect(*lib);
    export_to(dir / "alone");
    ASSERT_EQ(TARVEX_EXPORT_FN(*lib, f_tarvex)("2612010001", 1802), 1) << log_text();
    std::vector<std::string> alone = picture_sizes(dir / "alone/2612010001.pdf");
    ASSERT_GE(alone.size(), 8u);
    std::sort(alone.begin(), alone.end());
    for (int p = 0; p < kProcesses; ++p)
        for (int r = 0; r < kReports; ++r) {
            const std::string pdf = dir / ("out/" + std::to_string(p) + "-" + std::to_string(r) + "/2612010001.pdf");
            std::vector<std::string> sizes = picture_sizes(pdf);
            std::sort(sizes.begin(), sizes.end());
            EXPECT_EQ(sizes, alone) << pdf;
        }
}

// The report's QR code, a short web address and a longer UTF-8 text that
// needs the ECI marker and a larger symbol, read from the JPEG page at the
// default resolution and from a 150-dpi raster of the PDF's corner that holds
// it.
TEST_F(ReportPictures, QrCodeReadsBackFromTheJpegPageAndThePdf) {
    const std::string texts[] = {scalar("select QRText from lab_report where reportid = 2612010001"),
                                 "https://lab.example/r/770005?k=测试"};
    load_library();
    connect(*lib);
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    int k = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_FALSE(text.empty());
        sql("update lab_report set QRText = :t where reportid = 2612010001", {{"t", data::Value::text(text)}});
        const std::string out = dir / ("out" + std::to_string(++k));
        export_to(out);
        ASSERT_EQ(tarvex("2612010001", 241), 1) << log_text();
        EXPECT_EQ(zbar_qr(out + "/2612010001" + "0001.jpg"), text);

        ASSERT_EQ(tarvex("2612010001", 1802), 1) << log_text();
        // The top right corner of page 1, where the style puts the code.
        run_command("pdftoppm -r 150 -f 1 -l 1 -x 937 -y 0 -W 303 -H 248 -png -singlefile '" + out +
                    "/2612010001.pdf' '" + out + "/page'");
        EXPECT_EQ(zbar_qr(out + "/page.png"), text);
    }
}

}  // namespace
}  // namespace tarvex::test
