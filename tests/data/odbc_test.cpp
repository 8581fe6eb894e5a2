// What only ODBC does: data sources from a private odbc.ini, a driver named
// without a provider, and FreeTDS for a SQL Server that is not there. What
// every backend does, the SQLite ODBC driver included, is in backend_test.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "../support/expect_error.h"
#include "../support/odbc_driver.h"
#include "data/connection.h"
#include "data/query.h"
#include "platform/error.h"
#include "lab_tables.h"
#include "temp_db.h"

using namespace tarvex::data;
using ::testing::AllOf;
using ::testing::Not;
using tarvex::data::testing::TempDb;
using tarvex::test::MessageHas;
using tarvex::test::odbc_driver_path;

namespace {

const char* const kSchema = tarvex::data::testing::kValuesTable;

TEST(OdbcConnect, DataSourceFromAPrivateOdbcIni) {
    TempDb db{kSchema};
    std::string driver = odbc_driver_path("libsqlite3odbc.so");
    ASSERT_FALSE(driver.empty());
    // The driver stays loaded, so that the sanitised build's leak report can
    // name it (its DSN reading keeps memory it never frees).
    std::ofstream(db.dir() / "odbcinst.ini") << "[TarvexSQLite]\nDriver=" << driver << "\nDontDLClose=1\n";
    std::ofstream(db.dir() / "odbc.ini") << "[lisdsn]\nDriver=TarvexSQLite\nDatabase=" << db.path() << "\n";
    setenv("ODBCSYSINI", db.dir().c_str(), 1);
    setenv("ODBCINI", (db.dir() / "odbc.ini").c_str(), 1);
    Connection c;
    c.set_connection_string("Provider=MSDASQL.1;Persist Security Info=False;Data Source=lisdsn");
    c.open();
    Query q("aq_temp", &c);
    q.set_sql("select 名称 from t");
    q.open();
    EXPECT_EQ(q.value(0).to_text(), "白细胞");

    c.set_connection_string("Provider=MSDASQL;DSN=no_such_dsn;PWD=Secret123");
    EXPECT_ERROR(c.open(), AllOf(Not(MessageHas("Secret123")), MessageHas("ODBC")));
    EXPECT_FALSE(c.connected());
    unsetenv("ODBCSYSINI");
    unsetenv("ODBCINI");
}

TEST(OdbcConnect, DriverWithoutProviderIsTakenAsOdbc) {
    TempDb db{kSchema};
    std::string driver = odbc_driver_path("libsqlite3odbc.so");
    ASSERT_FALSE(driver.empty());
    Connection c;
    c.set_connection_string("Driver=" + driver + ";Database=" + db.path());
    c.open();
    EXPECT_EQ(c.backend_kind(), BackendKind::Odbc);
    EXPECT_EQ(c.execute("update t set amount = 1"), 1);
}

TEST(OdbcConnect, UnreachableSqlServerIsAClearErrorWithoutThePassword) {
    std::string tds = odbc_driver_path("libtdsodbc.so");
    ASSERT_FALSE(tds.empty()) << "tdsodbc is not installed";
    setenv("TARVEX_ODBC_DRIVER", tds.c_str(), 1);
    Connection c;
    // Port 1 on this machine: nothing listens there, so the refusal is at once.
    c.set_connection_string(
        "Provider=SQLOLEDB.1;Password=TopSecret9;Persist Security Info=True;User ID=sa;Initial Catalog=kovex6;"
        "Data Source=127.0.0.1,1");
    EXPECT_ERROR(c.open(), AllOf(Not(MessageHas("TopSecret9")), MessageHas("ODBC")));
    EXPECT_FALSE(c.connected());
    unsetenv("TARVEX_ODBC_DRIVER");
}

}  // namespace
