#pragma once
// A laboratory host as the window tests see it: the library loaded once for
// the whole process (as a workstation loads it), connected for each test to a
// private copy of the sample database, its host folder and print log in a
// private folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/temp_dir.h"
#include "data/connection.h"
#include "data/query.h"
#include "library.h"

namespace tarvex::test {

//! The library of this process; never unloaded, so that the toolkit it
//! started stays with it.
inline Library& process_library() {
    static Library* lib = new Library;
    return *lib;
}

inline std::string run_command(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
    return out;
}

//! `text` as one word of the shell.
inline std::string shell_word(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class LabHost : public ::testing::Test {
protected:
    void SetUp() override {
        host = dir / "host";
        std::filesystem::create_directories(host);
        std::filesystem::create_directories(dir / "root");
        db = dir / "lis.db";
        std::filesystem::copy_file(TARVEX_BINARY_DIR "/sample/lis.db", db);
        ::setenv("TARVEX_HOST_DIR", host.c_str(), 1);
        ::setenv("TARVEX_ROOT", (dir / "root").c_str(), 1);
        ::setenv("TARVEX_CODEPAGE", "936", 1);
        ::setenv("TARVEX_KEYS", "none", 1);
        ASSERT_TRUE(lib().loaded());
        auto lisinit = TARVEX_EXPORT_FN(lib(), f_lisinit);
        ASSERT_EQ(lisinit(cp("Provider=SQLite;Data Source=" + db).c_str(), "", ""), 0);
        auto setsysparm = TARVEX_EXPORT_FN(lib(), f_setsysparm);
        ASSERT_EQ(setsysparm(cp("<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH><LOGINUSRNA>张医生</LOGINUSRNA>")
                                 .c_str()),
                  0);
    }

    static Library& lib() { return process_library(); }

    std::string scalar(const std::string& sql) {
        data::Connection c;
        c.set_connection_string("Provider=SQLite;Data Source=" + db);
        c.open();
        data::Query q("check", &c);
        q.set_sql(sql);
        q.open();
        return q.is_empty() ? std::string() : q.value(0).to_text();
    }

    //! Every row of the style table, templates included, as one text.
    std::string styles() {
        return scalar("select group_concat(RptStyleID || '|' || ifnull(Rptclass, '') || '|' || "
                      "ifnull(othertranstype, '') || '|' || ifnull(RptStyleName, '') || '|' || "
                      "ifnull(RptStyleObject, '') || '|' || ifnull(lastmodifydt, '') || '|' || "
                      "hex(RptStyleContent), char(10)) from (select * from Lab_RptStyle order by RptStyleID)");
    }

    //! What the print counters and the print records hold.
    std::string print_records() {
        return scalar("select (select group_concat(reportid || ':' || ifnull(Print_Count, 0)) from lab_report) || "
                      "'/' || (select count(*) from lab_reportlog)");
    }

    std::string print_log() { return platform::to_utf8(read_file(host + "/打印日志.LOG")); }

    TempDir dir;
    std::string host, db;
};

}  // namespace tarvex::test
