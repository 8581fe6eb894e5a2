#pragma once
// A data module on a private copy of the sample laboratory database, with its
// host folder and drive root in a private temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "data/connection.h"
#include "data/query.h"
#include "platform/codepage.h"
#include "dm_inside.h"
#include "report/dm_main.h"

namespace tarvex::test {

inline const char* kSampleDb = TARVEX_BINARY_DIR "/sample/lis.db";

//! The texts of the print-log lines of `path` (the stamp cut off), decoded
//! from the code page.
inline std::vector<std::string> log_texts(const std::string& path) {
    const std::string text = platform::to_utf8(read_file(path));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 2;
        const std::size_t stamp = line.find("  ");
        EXPECT_EQ(line.rfind("记录时间:", 0), 0u) << line;
        lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
    }
    return lines;
}

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_dir = dir / "host";
        root_dir = dir / "root";
        std::filesystem::create_directories(host_dir);
        std::filesystem::create_directories(root_dir);
        std::filesystem::create_directories(dir / "db");
        db_path = dir / "db/lis.db";
        ASSERT_TRUE(std::filesystem::exists(kSampleDb)) << "the sample database is built with the project";
        std::filesystem::copy_file(kSampleDb, db_path);
        ::setenv("TARVEX_ROOT", root_dir.c_str(), 1);
        ::setenv("TARVEX_CODEPAGE", "936", 1);
        dm = std::make_unique<report::Tdmd_main>();
        inside(*dm).session.HostDir = host_dir + "/";
    }

    std::string connection_string() const { return "Provider=SQLite;Data Source=" + db_path; }

    //! Connects with the copy's connection string and asserts that it worked.
    void connect() { ASSERT_EQ(dm->ConnectDatabase(connection_string(), ""), 0) << log_lines_text(); }

    std::string log_path() const { return host_dir + "/打印日志.LOG"; }
    std::vector<std::string> log_lines() const { return log_texts(log_path()); }
    std::string log_lines_text() const {
        std::string all;
        for (const auto& l : log_lines()) all += l + "\n";
        return all;
    }

    //! A scalar read through a connection of its own.
    std::string scalar(const std::string& sql, const std::vector<data::Value>& params = {}) {
        data::Connection c;
        c.set_connection_string(connection_string());
        c.open();
        data::Query q("scalar", &c);
        q.set_sql(sql);
        for (std::size_t i = 0; i < params.size(); ++i) q.set_param(static_cast<int>(i), params[i]);
        q.open();
        return q.is_empty() ? std::string("<no row>") : q.value(0).to_text();
    }
    void exec(const std::string& sql) {
        data::Connection c;
        c.set_connection_string(connection_string());
        c.open();
        c.execute(sql);
    }

    TempDir dir;
    std::string host_dir, root_dir, db_path;
    std::unique_ptr<report::Tdmd_main> dm;
};

}  // namespace tarvex::test
