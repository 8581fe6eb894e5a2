#pragma once
// A private copy of the sample laboratory database and a data module whose
// host folder is a private temp folder, connected to that copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/temp_dir.h"
#include "data/connection.h"
#include "data/query.h"
#include "engine/objects/picture.h"
#include "engine/template.h"
#include "platform/codepage.h"
#include "dm_inside.h"
#include "report/dm_main.h"

namespace tarvex::test {

inline std::string sample_db_path() { return std::string(TARVEX_BINARY_DIR) + "/sample/lis.db"; }

//! A square picture object showing the job's QR code (the field 二维码 of db_qr).
inline engine::TemplateObject qr_picture(const std::string& name, double x, double y, double side) {
    engine::TemplateObject qr = engine::make_object("picture");
    qr.name = name;
    auto& picture = qr.as<engine::PictureObject>();
    picture.source = engine::PictureSource::Field;
    picture.dataset = "db_qr";
    picture.field = "二维码";
    qr.x = x;
    qr.y = y;
    qr.w = side;
    qr.h = side;
    return qr;
}

class LabDb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(sample_db_path())) << sample_db_path();
        db_path = dir / "lis.db";
        std::filesystem::copy_file(sample_db_path(), db_path);
        connection_string = "Provider=SQLite;Data Source=" + db_path;
        dm = std::make_unique<report::Tdmd_main>();
        inside(*dm).session.HostDir = dir.path() + "/";
        dm->con_main.set_connection_string(connection_string);
        dm->con_main.open();
    }

    //! A second connection to the same file, for checking what was written.
    std::unique_ptr<data::Connection> check_connection() const {
        auto c = std::make_unique<data::Connection>();
        c->set_connection_string(connection_string);
        c->open();
        return c;
    }

    //! The first column of the first row of `sql` as text ("" without a row).
    std::string scalar(const std::string& sql) const {
        auto c = check_connection();
        data::Query q("check", c.get());
        q.set_sql(sql);
        q.open();
        return q.is_empty() ? std::string() : q.value(0).to_text();
    }

    //! Runs a statement on the database copy through a connection of its own.
    void exec(const std::string& sql) const { check_connection()->execute(sql); }

    //! Windows paths map into a root in the private folder, and no modifier
    //! key counts as held whatever the keyboard of the machine does.
    void use_private_root() {
        ::setenv("TARVEX_ROOT", (dir / "root").c_str(), 1);
        ::setenv("TARVEX_KEYS", "none", 1);
    }

    //! The print log, as UTF-8.
    std::string print_log() const { return platform::to_utf8(read_file(dir / "打印日志.LOG")); }

    TempDir dir;
    std::string db_path;
    std::string connection_string;
    std::unique_ptr<report::Tdmd_main> dm;
};

}  // namespace tarvex::test
