// Report pictures (slots, files, variables) and QR codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "data/memory_dataset.h"
#include "engine/report.h"
#include "../support/mounts.h"
#include "../support/scoped_env.h"
#include "lab_fixture.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace tarvex::report {
namespace {

using data::FieldDef;
using data::Value;
namespace fs = std::filesystem;

std::string var(const std::string& name) {
    auto v = engine::ReportVariables::instance().get(name);
    if (!v) return "<unset>";
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
    return "#" + std::to_string(std::get<std::int64_t>(*v));
}

data::Blob bytes(std::size_t n, std::uint8_t fill) { return data::Blob(n, fill); }

struct PictureRows : data::MemoryDataset {
    explicit PictureRows(bool with_description = true)
        : data::MemoryDataset("pics", fields(with_description)) {
        create();
    }
    static std::vector<FieldDef> fields(bool with_description) {
        std::vector<FieldDef> f = {FieldDef::integer("显示顺序"), FieldDef::text("图形名称", 64),
                                   FieldDef::blob("图片内容"), FieldDef::text("图片类型", 10)};
        if (with_description) f.push_back(FieldDef::text("图片描述", 600));
        return f;
    }
    void add(int order, const std::string& name, const data::Blob& content, const std::string& type = "jpg") {
        append();
        set_value("显示顺序", Value::integer(order));
        set_value("图形名称", Value::text(name));
        set_value("图片内容", Value::blob(content));
        set_value("图片类型", Value::text(type));
        if (field_index("图片描述") >= 0) set_value("图片描述", Value::text(name + " 描述"));
        post();
    }
};

class Pictures : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        root = dir / "root";
        fs::create_directories(root);
        ::setenv("TARVEX_ROOT", root.c_str(), 1);
        engine::ReportVariables::instance().clear();
    }
    void TearDown() override { engine::ReportVariables::instance().clear(); }
    std::string slot_name(int n) { return dm->ds_piclist.field("图片" + std::to_string(n) + "名称").to_text(); }
    std::size_t slot_size(int n) { return dm->ds_piclist.field("图片" + std::to_string(n)).as_blob().size(); }
    std::string folder() const { return root + "/orvanepic"; }

    std::string root;
};

TEST_F(Pictures, SlotsFollowDisplayOrderAndVariablesFollowFiles) {
    PictureRows rows;
    rows.add(0, "WBC散点图", bytes(100, 1));
    rows.add(3, "RBC直方图", bytes(200, 2), "png");
    dm->LoadReportPictures(rows);

    EXPECT_EQ(slot_name(1), "WBC散点图");
    EXPECT_EQ(slot_size(1), 100u);
    EXPECT_EQ(slot_name(3), "RBC直方图");
    EXPECT_EQ(dm->ds_piclist.field("图片3描述").to_text(), "RBC直方图 描述");
    EXPECT_EQ(slot_name(2), "");
    EXPECT_EQ(dm->ds_piclist.record_count(), 1);

    EXPECT_EQ(test::read_file(folder() + "/0_WBC散点图.jpg"), std::string(100, '\1'));
    EXPECT_TRUE(fs::exists(folder() + "/3_RBC直方图.png"));
    EXPECT_EQ(var("图片_1"), folder() + "/0_WBC散点图.jpg");
    EXPECT_EQ(var("图片_2"), folder() + "/3_RBC直方图.png");
    EXPECT_EQ(var("图片名称_2"), "RBC直方图");
    EXPECT_EQ(var("RBC直方图"), folder() + "/3_RBC直方图.png");
    // The default folder was written back to config.ini.
    EXPECT_EQ(platform::ini_read_string(dir / "config.ini", "lispic", "savepath", ""), "c:\\orvanepic");
}

TEST_F(Pictures, SmallBlobsAreNoPicturesAndZeroOrdersCountUp) {
    PictureRows rows(false);
    rows.add(0, "a", bytes(57, 1));
    rows.add(0, "b", bytes(58, 2));
    rows.add(0, "c", bytes(60, 3));
    dm->LoadReportPictures(rows);
    EXPECT_EQ(slot_name(1), "b");
    EXPECT_EQ(slot_name(2), "c");
    EXPECT_FALSE(fs::exists(folder() + "/0_a.jpg"));
    EXPECT_TRUE(fs::exists(folder() + "/0_b.jpg"));
    EXPECT_EQ(var("图片_1"), folder() + "/0_b.jpg");
    EXPECT_EQ(var("a"), "<unset>");
}

TEST_F(Pictures, TwentySlotsButEveryFile) {
    PictureRows rows;
    for (int i = 1; i <= 25; ++i) rows.add(i, "p" + std::to_string(i), bytes(64, 7));
    dm->LoadReportPictures(rows);
    EXPECT_EQ(slot_name(20), "p20");
    EXPECT_TRUE(fs::exists(folder() + "/25_p25.jpg"));
    EXPECT_EQ(var("图片_25"), folder() + "/25_p25.jpg");
}

// The folder may hold files that are not the library's: only the pictures
// it wrote there are deleted, by name and only while they are still the
// files it wrote; nothing below the folder is entered, no link followed.
TEST_F(Pictures, FolderIsClearedOfTheLibrarysOwnPicturesOnly) {
    fs::create_directories(folder() + "/sub");
    fs::create_directories(dir / "elsewhere");
    const std::string foreign[] = {folder() + "/old.jpg", folder() + "/2_老图.jpg", folder() + "/sub/1_a.jpg",
                                   dir / "elsewhere/1_a.jpg"};
    for (const std::string& file : foreign) test::write_file(file, "not the library's");
    fs::create_directory_symlink(dir / "elsewhere", folder() + "/link");
    fs::create_symlink(dir / "elsewhere/1_a.jpg", folder() + "/1_b.jpg");

    PictureRows first;
    first.add(1, "a", bytes(64, 1));
    first.add(3, "replaced", bytes(64, 2), "png");
    dm->LoadReportPictures(first);
    ASSERT_TRUE(fs::exists(folder() + "/1_a.jpg"));
    // A file another program put in place of one of ours is its file now.
    fs::remove(folder() + "/3_replaced.png");
    test::write_file(folder() + "/3_replaced.png", "another program's");

    PictureRows none;
    dm->LoadReportPictures(none);
    EXPECT_FALSE(fs::exists(folder() + "/1_a.jpg"));
    EXPECT_EQ(test::read_file(folder() + "/3_replaced.png"), "another program's");
    for (const std::string& file : foreign) EXPECT_EQ(test::read_file(file), "not the library's") << file;
    EXPECT_TRUE(fs::is_symlink(folder() + "/link"));
    EXPECT_TRUE(fs::is_symlink(folder() + "/1_b.jpg"));
    EXPECT_EQ(dm->ds_piclist.record_count(), 1);  // one empty record
    EXPECT_EQ(print_log().find("图片"), std::string::npos) << print_log();
}

// Another process sharing the folder may be writing its picture under a
// temporary name right now: emptying leaves such a file while it is young,
// and the folder itself stays for the writers inside it.
TEST_F(Pictures, EmptyingLeavesFilesOtherProcessesAreWriting) {
    fs::create_directories(folder());
    const std::string writing = folder() + "/.1_WBC散点图.png.tmp99999-0";
    const std::string abandoned = folder() + "/.1_WBC散点图.png.tmp99999-1";
    PictureRows earlier;
    earlier.add(1, "old", bytes(64, 4), "png");
    dm->LoadReportPictures(earlier);
    test::write_file(writing, "half a picture");
    test::write_file(abandoned, "left by a process that died");
    const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(abandoned, hour_ago);
    PictureRows rows;
    rows.add(1, "WBC散点图", bytes(100, 5), "png");
    dm->LoadReportPictures(rows);
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_FALSE(fs::exists(folder() + "/1_old.png"));
    // Our own picture is there whole, with no temporary file of ours left.
    EXPECT_EQ(test::read_file(folder() + "/1_WBC散点图.png"), std::string(100, '\5'));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder()))
        files += entry.is_regular_file() && entry.path().filename() != platform::kOwnFileList;
    EXPECT_EQ(files, 2u);
}

// The report shows the bytes this job wrote, also when another process has
// since put its own picture under the same name.
TEST_F(Pictures, TheJobKeepsTheBytesItWrote) {
    PictureRows rows;
    rows.add(1, "WBC散点图", bytes(100, 5), "png");
    dm->LoadReportPictures(rows);
    const std::string file = folder() + "/1_WBC散点图.png";
    test::write_file(file, "another process's picture");
    auto own = engine::JobPictureFiles::instance().find(file);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->bytes, bytes(100, 5));
    // The next job's pictures replace them.
    PictureRows none;
    dm->LoadReportPictures(none);
    EXPECT_FALSE(engine::JobPictureFiles::instance().find(file));
}

// A report with fewer pictures than the one before it must not show the rest
// of the earlier patient's: the earlier picture variables are emptied first,
// except one set again since by someone else.
TEST_F(Pictures, TheEarlierReportsPictureVariablesAreEmptied) {
    PictureRows three;
    three.add(1, "WBC散点图", bytes(64, 1), "png");
    three.add(2, "RBC直方图", bytes(64, 2), "png");
    three.add(3, "血涂片", bytes(64, 3));
    dm->LoadReportPictures(three);
    ASSERT_EQ(var("图片_3"), folder() + "/3_血涂片.jpg");
    engine::SetReportVariable("RBC直方图", std::string("set by the host"));

    PictureRows one;
    one.add(1, "PLT直方图", bytes(64, 4), "png");
    dm->LoadReportPictures(one);
    EXPECT_EQ(var("图片_1"), folder() + "/1_PLT直方图.png");
    EXPECT_EQ(var("图片名称_1"), "PLT直方图");
    for (const char* name : {"图片_2", "图片_3", "图片名称_2", "图片名称_3", "WBC散点图", "血涂片"})
        EXPECT_EQ(var(name), "") << name;
    EXPECT_EQ(var("RBC直方图"), "set by the host");

    // After a connect has emptied the list, nothing comes back into it.
    engine::ReportVariables::instance().clear();
    PictureRows none;
    dm->LoadReportPictures(none);
    EXPECT_TRUE(engine::ReportVariables::instance().names().empty());
}

// A folder that takes no files (one that refuses writes, a full disk) costs
// the report none of its pictures: the variables name the files and the job
// keeps their bytes; one log line says how many could not be written.
TEST_F(Pictures, PicturesThatCannotBeWrittenStillReachTheReport) {
    for (const std::string what : {"locked", "full"}) {
        SCOPED_TRACE(what);
        const test::FolderTakingNoFiles folder(what, dir.path());
        if (!folder.why_not().empty()) {
            if (what == "locked") GTEST_SKIP() << folder.why_not();
            std::cout << "full disk case skipped: " << folder.why_not() << "\n";
            continue;
        }
        const std::string& pictures = folder.path();
        platform::ini_write_string(dir / "config.ini", "lispic", "savepath", pictures);
        const std::size_t log_size = print_log().size();
        PictureRows rows;
        rows.add(1, "WBC散点图", bytes(4000, 1), "png");
        rows.add(2, "血涂片", bytes(4000, 2));
        dm->LoadReportPictures(rows);
        const std::string files[] = {pictures + "/1_WBC散点图.png", pictures + "/2_血涂片.jpg"};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_FALSE(fs::exists(files[i])) << files[i];
            EXPECT_EQ(var("图片_" + std::to_string(i + 1)), files[i]);
            const auto own = engine::JobPictureFiles::instance().find(files[i]);
            ASSERT_TRUE(own) << files[i];
            EXPECT_EQ(own->bytes, bytes(4000, static_cast<std::uint8_t>(i + 1)));
        }
        const std::string log = print_log().substr(log_size);
        const std::size_t line = log.find("图片文件保存失败(2个):");
        EXPECT_NE(line, std::string::npos) << log;
        EXPECT_EQ(log.find("图片文件保存失败", line + 1), std::string::npos) << log;
        for (const auto& entry : fs::directory_iterator(pictures))
            EXPECT_FALSE(platform::is_atomic_temporary_name(entry.path().filename().string())) << entry.path();
    }
}

TEST_F(Pictures, NegativeOrderIsLoggedAndSkipsItsSlot) {
    PictureRows rows;
    rows.add(-2, "neg", bytes(64, 1));
    rows.add(0, "next", bytes(64, 2));
    dm->LoadReportPictures(rows);
    EXPECT_EQ(slot_name(1), "next");  // the failed row did not count
    EXPECT_NE(print_log().find("图片生成错误:"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder() + "/-2_neg.jpg"));  // its file is still written
}

TEST_F(Pictures, NamesFromTheDatabaseStayInsideThePictureFolder) {
    PictureRows rows;
    rows.add(1, "../../escape", bytes(64, 1), "jpg");
    rows.add(2, "ok", bytes(64, 2), "/../../x");
    rows.add(3, "..\\..\\win", bytes(64, 3), "png");
    dm->LoadReportPictures(rows);
    EXPECT_FALSE(fs::exists(root + "/escape.jpg"));
    EXPECT_FALSE(fs::exists(dir / "escape.jpg"));
    EXPECT_FALSE(fs::exists(root + "/x"));
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().filename() == platform::kOwnFileList) continue;
        ++files;
        EXPECT_EQ(entry.path().parent_path(), fs::path(folder())) << entry.path();
    }
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(var("图片_1"), folder() + "/1_.._.._escape.jpg");
}

TEST_F(Pictures, UnusableFolderFallsBackToTheHostFolderForGood) {
    platform::ini_write_string(dir / "config.ini", "lispic", "savepath", "c:\\blocked\\pics");
    test::write_file(root + "/blocked", "a file where a folder should be");
    PictureRows rows;
    rows.add(1, "p", bytes(64, 1));
    dm->LoadReportPictures(rows);
    EXPECT_TRUE(fs::exists(dir / "orvanepic/1_p.jpg"));
    EXPECT_EQ(var("图片_1"), dir / "orvanepic/1_p.jpg");  // one kind of separator
    EXPECT_EQ(platform::ini_read_string(dir / "config.ini", "lispic", "savepath", ""), inside(*dm).session.HostDir + "orvanepic");
}

// The drive root holds everything else mapped there: a setting that names it
// gives way to the host folder's picture folder, for good. A home or host
// folder, or one above them, gets the pictures without any clearing.
TEST_F(Pictures, SettingsNamingTheDriveRootFallBackAndHomeOrHostFoldersAreNotCleared) {
    test::ScopedEnv home("HOME", dir / "home");
    fs::create_directories(dir / "home/sub");
    fs::create_directory_symlink(root, dir / "rootlink");
    const std::string kept[] = {root + "/keep.txt", dir / "keep.txt", dir / "home/keep.txt"};
    for (const std::string& file : kept) test::write_file(file, "x");
    const std::string fallback = dir / "orvanepic";
    struct Case { std::string setting; std::string picture; bool refused; } cases[] = {
        {"c:\\.", fallback + "/1_p.jpg", false},
        {"c:\\orvanepic\\..", fallback + "/1_p.jpg", false},
        {"C:\\", fallback + "/1_p.jpg", false},
        {dir / "rootlink", fallback + "/1_p.jpg", false},
        {inside(*dm).session.HostDir, dir / "1_p.jpg", true},
        {dir / "home/sub/..", dir / "home/sub/../1_p.jpg", true},
    };
    for (const auto& [setting, picture, refused] : cases) {
        SCOPED_TRACE(setting);
        platform::ini_write_string(dir / "config.ini", "lispic", "savepath", setting);
        PictureRows rows;
        rows.add(1, "p", bytes(64, 5));
        dm->LoadReportPictures(rows);
        for (const std::string& file : kept) ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(test::read_file(picture), std::string(64, '\5'));
        EXPECT_EQ(var("图片_1"), picture);
        EXPECT_EQ(platform::ini_read_string(dir / "config.ini", "lispic", "savepath", ""),
                  refused ? setting : inside(*dm).session.HostDir + "orvanepic");
        if (refused) fs::remove(picture);
    }
    EXPECT_FALSE(fs::exists(root + "/1_p.jpg"));
    // The host folder's picture folder is cleared as the setting's own.
    platform::ini_write_string(dir / "config.ini", "lispic", "savepath", "C:\\");
    PictureRows none;
    dm->LoadReportPictures(none);
    EXPECT_FALSE(fs::exists(fallback + "/1_p.jpg"));
    // One line for each refusal, naming the folder really meant.
    const std::string log = print_log();
    std::size_t lines = 0;
    for (std::size_t at = log.find("图片文件夹不清空:"); at != std::string::npos;
         at = log.find("图片文件夹不清空:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
    EXPECT_NE(log.find("图片文件夹不清空:" + fs::canonical(dir / "home").string() + " 是用户主文件夹"),
              std::string::npos);
}

// The database's folder and the folders above it are never cleared, nor a
// folder reached through a link; a folder below the database's is the
// setting's own. Every picture is written all the same.
TEST_F(Pictures, DatabaseFoldersAndLinksAreNotCleared) {
    fs::create_directories(dir / "data/backup");
    fs::create_directories(dir / "other/sub");
    fs::create_directories(dir / "host");
    fs::copy_file(db_path, dir / "data/lis.db");
    dm->con_main.close();
    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + dir / "data/lis.db");
    dm->con_main.open();
    inside(*dm).session.HostDir = dir / "host/";
    fs::create_directory_symlink(dir / "other", dir / "otherlink");
    const auto host_log = [&] { return platform::to_utf8(test::read_file(dir / "host/打印日志.LOG")); };
    const std::string kept[] = {dir / "data/lis.db", dir / "data/backup/lis.db.1", dir / "other/notes.txt",
                                dir / "other/sub/1_p.jpg"};
    for (const std::string& file : kept)
        if (!fs::exists(file)) test::write_file(file, "x");
    struct Case { std::string setting; std::string refusal; } cases[] = {
        {dir / "data", " 包含数据库文件 " + dir / "data/lis.db"},
        {dir / "data/backup/..", " 包含数据库文件 " + dir / "data/lis.db"},
        {dir.path(), " 包含"},
        {dir / "otherlink", dir / "otherlink 是符号链接"},
        {dir / "otherlink/", dir / "otherlink 是符号链接"},
        {dir / "data/pics", ""},
    };
    for (const auto& [setting, refusal] : cases) {
        SCOPED_TRACE(setting);
        dm->IniValue("lispic", "savepath", setting, 1);
        for (int round = 0; round < 2; ++round) {
            const std::size_t log_size = host_log().size();
            PictureRows rows;
            rows.add(1, "p", bytes(64, static_cast<std::uint8_t>(5 + round)));
            dm->LoadReportPictures(rows);
            const std::string picture = platform::file_in_folder(setting, "1_p.jpg");
            EXPECT_EQ(test::read_file(picture), std::string(64, static_cast<char>(5 + round)));
            EXPECT_EQ(var("图片_1"), picture);
            const std::string log = host_log().substr(log_size);
            if (refusal.empty()) {
                EXPECT_EQ(log, "");
            } else {
                EXPECT_NE(log.find("图片文件夹不清空:"), std::string::npos) << log;
                EXPECT_NE(log.find(refusal), std::string::npos) << log;
            }
        }
        for (const std::string& file : kept) ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(dm->IniValue("lispic", "savepath", "", 0), setting);
    }
    EXPECT_EQ(dm->OpenSql(dm->aq_temp, "check", "select count(*) from lab_report"), 1);
}

TEST_F(Pictures, WithoutARootSettingTheDefaultFolderIsInTheDataFolder) {
    test::ScopedEnv no_root("TARVEX_ROOT", nullptr);
    test::ScopedEnv data("XDG_DATA_HOME", dir / "data");
    ASSERT_EQ(platform::native_path("c:\\orvanepic"), dir / "data/tarvex/orvanepic");
    test::write_file(dir / "data/tarvex/keep.txt", "x");
    PictureRows rows;
    rows.add(2, "q", bytes(64, 6), "png");
    dm->LoadReportPictures(rows);
    EXPECT_TRUE(fs::exists(dir / "data/tarvex/orvanepic/2_q.png"));
    EXPECT_EQ(var("图片_1"), dir / "data/tarvex/orvanepic/2_q.png");
    EXPECT_TRUE(fs::exists(dir / "data/tarvex/keep.txt"));
}

TEST_F(Pictures, SamplePicturesOfTheHaematologyReport) {
    ASSERT_GT(dm->OpenQueryWithParam(dm->aq_pic, "2612010001"), 0);
    dm->LoadReportPictures(dm->aq_pic);
    EXPECT_NE(var("图片_1"), "<unset>");
    EXPECT_GT(slot_size(1), 57u);
}

// zbarimg's reading of a QR bitmap (scaled up, as a scanner would see it).
std::string read_qr(const std::string& bmp_path) {
    const std::string png = bmp_path + ".png";
    const std::string convert = "convert '" + bmp_path + "' -filter point -resize 800% '" + png + "'";
    if (std::system(convert.c_str()) != 0) return "<convert failed>";
    FILE* pipe = ::popen(("zbarimg --raw -q '" + png + "'").c_str(), "r");
    if (!pipe) return "<no zbarimg>";
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST_F(Pictures, QrCodeOfTheHeaderIsReadBack) {
    for (const char* report : {"2612010001", "2612010003"}) {  // a web address; a Chinese text
        SCOPED_TRACE(report);
        ASSERT_GT(dm->ReadReportHeader(report, "获取报告信息", false), 0);
        dm->rm_report.set_dataset_visible("db_qr", false);
        EXPECT_EQ(dm->RenderQrCode(dm->aq_main), 0);
        EXPECT_TRUE(dm->rm_report.dataset_visible("db_qr"));
        const data::Blob& bmp = dm->ads_qr.field("二维码").as_blob();
        ASSERT_GT(bmp.size(), 54u);
        EXPECT_EQ(bmp[0], 'B');
        const std::string path = dir / (std::string(report) + ".bmp");
        test::write_file(path, std::string(bmp.begin(), bmp.end()));
        EXPECT_EQ(read_qr(path), dm->aq_main.field("二维码").to_text());
    }
}

// Hiding every dataset keeps the QR code the job has drawn (a merged
// template shows it); a job that draws none of its own drops it.
TEST_F(Pictures, HidingEveryDatasetKeepsTheQrAndClearingDropsIt) {
    ASSERT_GT(dm->ReadReportHeader("2612010001", "获取报告信息", false), 0);
    dm->RenderQrCode(dm->aq_main);
    dm->HideAllReportDataSets();
    EXPECT_TRUE(dm->rm_report.dataset_visible("db_qr"));
    ASSERT_TRUE(dm->ads_qr.active());
    dm->ads_qr.first();
    EXPECT_FALSE(dm->ads_qr.field("二维码").as_blob().empty());
    dm->ClearQrCode();
    EXPECT_FALSE(dm->rm_report.dataset_visible("db_qr"));
    EXPECT_FALSE(dm->ads_qr.active());
}

TEST_F(Pictures, QrWithoutColumnOnlyHidesAndEmptyTextShowsNoCode) {
    ASSERT_GT(dm->ReadReportHeader("2612010001", "获取报告信息", false), 0);
    dm->RenderQrCode(dm->aq_main);
    const data::Blob before = dm->ads_qr.field("二维码").as_blob();

    PictureRows no_column;
    dm->RenderQrCode(no_column);
    EXPECT_FALSE(dm->rm_report.dataset_visible("db_qr"));
    EXPECT_EQ(dm->ads_qr.field("二维码").as_blob(), before);  // keeps its record

    ASSERT_GT(dm->ReadReportHeader("2612010002", "获取报告信息", false), 0);  // no QR text
    EXPECT_EQ(dm->RenderQrCode(dm->aq_main), 0);
    EXPECT_TRUE(dm->rm_report.dataset_visible("db_qr"));
    EXPECT_TRUE(dm->ads_qr.field("二维码").is_null());
}

}  // namespace
}  // namespace tarvex::report
