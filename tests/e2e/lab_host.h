#pragma once
// A laboratory host as the window tests see it: the library loaded once for
// the whole process (as a workstation loads it), connected for each test to a
// private copy of the sample database, its host folder and print log in a
// private folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "../support/command.h"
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

//! `text` as one word of the shell.
inline std::string shell_word(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

//! `text` with each run of blanks as one space, as pdftotext lays it out.
inline std::string squeeze_blanks(const std::string& text) {
    return std::regex_replace(text, std::regex("[ \t]+"), " ");
}

//! A host of its own for each test: a private folder holding the host folder,
//! a root for mapped paths and a copy of the sample database, with the
//! settings the library reads pointing at them.
class SampleHost : public ::testing::Test {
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
    }

    std::string connection() const { return "Provider=SQLite;Data Source=" + db; }

    //! `library` connected to the copy by f_lisinit, then given `sysparm`
    //! through f_setsysparm when there is one.
    void connect(Library& library, const std::string& sysparm = {}) {
        ASSERT_TRUE(library.loaded());
        ASSERT_EQ(TARVEX_EXPORT_FN(library, f_lisinit)(cp(connection()).c_str(), "", ""), 0);
        if (!sysparm.empty()) {
            ASSERT_EQ(TARVEX_EXPORT_FN(library, f_setsysparm)(cp(sysparm).c_str()), 0);
        }
    }

    std::string scalar(const std::string& sql) {
        data::Connection c;
        c.set_connection_string(connection());
        c.open();
        data::Query q("check", &c);
        q.set_sql(sql);
        q.open();
        return q.is_empty() ? std::string() : q.value(0).to_text();
    }

    //! From now on, print-record rows that are deleted (a failed print taken
    //! back) are kept in the table removed_reportlog, so a test can see what
    //! was recorded before the print failed.
    void keep_removed_print_records() {
        data::Connection c;
        c.set_connection_string(connection());
        c.open();
        c.execute("create table removed_reportlog(ReportID, LOG_User, LOG_Content)");
        c.execute("create trigger keep_removed before delete on lab_reportlog begin "
                  "insert into removed_reportlog values (old.ReportID, old.LOG_User, old.LOG_Content); end");
    }

    std::string log_text(const std::string& name = "打印日志.LOG") {
        return platform::to_utf8(read_file(host + "/" + name));
    }

    TempDir dir;
    std::string host, db;
};

//! A sample host that loads the library for each test and unloads it after,
//! as a host program that starts and ends.
class OwnLibraryHost : public SampleHost {
protected:
    void TearDown() override { lib.reset(); }

    void load_library() {
        lib = std::make_unique<Library>();
        ASSERT_TRUE(lib->loaded());
    }

    std::unique_ptr<Library> lib;
};

class LabHost : public SampleHost {
protected:
    void SetUp() override {
        SampleHost::SetUp();
        connect(lib(), "<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH><LOGINUSRNA>张医生</LOGINUSRNA>");
    }

    static Library& lib() { return process_library(); }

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

    std::string print_log() { return log_text(); }
};

}  // namespace tarvex::test
