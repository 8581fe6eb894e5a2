#pragma once
// A private temporary folder with a SQLite database file built from SQL text,
// for tests that need a real database.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tarvex::data::testing {

class TempDb {
public:
    explicit TempDb(const std::string& schema_sql = {}) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvex-data-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        path_ = (dir_ / "lis.db").string();
        run(schema_sql.empty() ? "pragma user_version = 1;" : schema_sql);
    }
    ~TempDb() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempDb(const TempDb&) = delete;
    TempDb& operator=(const TempDb&) = delete;

    const std::string& path() const { return path_; }
    const std::filesystem::path& dir() const { return dir_; }
    std::string connection_string() const { return "Provider=SQLite;Data Source=" + path_; }

    //! Runs SQL directly, bypassing the library (fixture set-up and checks).
    void run(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + msg);
    }
    //! First column of the first row as text ("" for none or null).
    std::string scalar(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
            sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

private:
    std::filesystem::path dir_;
    std::string path_;
};

}  // namespace tarvex::data::testing
