// ODBC through a real driver that runs here: the SQLite ODBC driver over a
// database file, and FreeTDS for a SQL Server that is not there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "data/connection.h"
#include "data/query.h"
#include "platform/error.h"
#include "temp_db.h"

using namespace tarvex::data;
using tarvex::data::testing::TempDb;

namespace {

// The driver library of a Debian package, wherever the multiarch folder is.
std::string driver_path(const char* file) {
    for (const auto& dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
        std::filesystem::path p = std::filesystem::path(dir) / file;
        if (std::filesystem::exists(p)) return p.string();
    }
    return {};
}

const char* kSchema = R"SQL(
create table t(id integer primary key, 名称 varchar(64), amount decimal(15,4), picture blob, at datetime);
insert into t values (1, '白细胞', 10.25, x'00FF10', '2024-05-01 08:30:00');
)SQL";

struct OdbcFixture : ::testing::Test {
    TempDb db{kSchema};
    Connection conn;
    std::string driver = driver_path("libsqlite3odbc.so");
    void SetUp() override {
        ASSERT_FALSE(driver.empty()) << "libsqliteodbc is not installed";
        conn.set_connection_string("Provider=MSDASQL;Driver=" + driver + ";Database=" + db.path());
        conn.open();
        ASSERT_TRUE(conn.connected());
        EXPECT_EQ(conn.backend_kind(), BackendKind::Odbc);
    }
};

using Odbc = OdbcFixture;

TEST_F(Odbc, ReadsRowsWithParameters) {
    Query q("aq_temp", &conn);
    q.set_sql("select id, 名称, amount, picture from t where 名称 = :name and id = :id");
    q.set_param("name", Value::text("白细胞"));
    q.set_param("id", Value::integer(1));
    q.open();
    ASSERT_EQ(q.record_count(), 1);
    EXPECT_EQ(q.field("名称").to_text(), "白细胞");
    EXPECT_EQ(q.field("ID").to_text(), "1");
    EXPECT_EQ(q.field("amount").to_double(), 10.25);
    EXPECT_EQ(q.field("picture").as_blob(), Blob({0x00, 0xFF, 0x10}));
}

TEST_F(Odbc, WritesEveryKindOfValue) {
    Blob big(70000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i % 251);
    EXPECT_EQ(conn.execute("insert into t(id, 名称, amount, picture, at) values (?, ?, ?, ?, ?)",
                           {Value::integer(2), Value::text("it's 红细胞"), Value::decimal(Decimal{31000}),
                            Value::blob(big), Value::date_time(DateTime{2024, 1, 2, 3, 4, 5, 0})}),
              1);
    conn.execute("insert into t(id, 名称) values (?, ?)", {Value::integer(3), Value()});
    Query q("aq_temp", &conn);
    q.set_sql("select * from t where id = :id");
    q.set_param("id", Value::integer(2));
    q.open();
    EXPECT_EQ(q.field("名称").to_text(), "it's 红细胞");
    EXPECT_EQ(q.field("amount").to_double(), 3.1);
    EXPECT_EQ(q.field("picture").as_blob(), big);
    EXPECT_EQ(q.field("at").to_text(), "2024-01-02 03:04:05");
    q.set_param("id", Value::integer(3));
    q.open();
    EXPECT_TRUE(q.field("名称").is_null());
    EXPECT_TRUE(q.field("picture").is_null());
    EXPECT_EQ(db.scalar("select count(*) from t"), "3");
}

TEST_F(Odbc, TransactionsAndFaults) {
    conn.begin_transaction();
    conn.execute("update t set 名称 = 'x'");
    conn.rollback();
    EXPECT_EQ(db.scalar("select 名称 from t"), "白细胞");
    conn.begin_transaction();
    conn.execute("update t set 名称 = 'y'");
    conn.commit();
    EXPECT_EQ(db.scalar("select 名称 from t"), "y");

    // a failure between two writes leaves neither
    conn.begin_transaction();
    conn.execute("insert into t(id) values (10)");
    conn.inject_fault(1);
    EXPECT_THROW(conn.execute("insert into t(id) values (11)"), tarvex::Error);
    conn.rollback();
    EXPECT_EQ(db.scalar("select count(*) from t where id >= 10"), "0");
    // and the connection goes on working
    EXPECT_EQ(conn.execute("insert into t(id) values (12)"), 1);
}

TEST_F(Odbc, AStatementThatRefusesTheTransactionSaysSo) {
    conn.begin_transaction();
    conn.execute("insert into t(id) values (20)");
    try {
        conn.execute("vacuum");
        ADD_FAILURE() << "VACUUM ran inside a transaction";
    } catch (const tarvex::Error& e) {
        EXPECT_EQ(e.code(), kErrorNeedsNoTransaction) << e.what();
    }
    conn.rollback();
    EXPECT_NO_THROW(conn.execute("vacuum"));
    EXPECT_EQ(db.scalar("select count(*) from t"), "1");
}

TEST_F(Odbc, ErrorsCarryTheDriverMessage) {
    Query q("aq_temp", &conn);
    q.set_sql("select * from no_such_table");
    try {
        q.open();
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.active());
    // the statement after a failed one runs
    q.set_sql("select count(*) as n from t");
    q.open();
    EXPECT_EQ(q.field("n").to_text(), "1");
}

TEST(OdbcConnect, DataSourceFromAPrivateOdbcIni) {
    TempDb db{kSchema};
    std::string driver = driver_path("libsqlite3odbc.so");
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
    try {
        c.open();
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        EXPECT_EQ(std::string(e.what()).find("Secret123"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("ODBC"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(c.connected());
    unsetenv("ODBCSYSINI");
    unsetenv("ODBCINI");
}

TEST(OdbcConnect, DriverWithoutProviderIsTakenAsOdbc) {
    TempDb db{kSchema};
    std::string driver = driver_path("libsqlite3odbc.so");
    ASSERT_FALSE(driver.empty());
    Connection c;
    c.set_connection_string("Driver=" + driver + ";Database=" + db.path());
    c.open();
    EXPECT_EQ(c.backend_kind(), BackendKind::Odbc);
    EXPECT_EQ(c.execute("update t set amount = 1"), 1);
}

TEST(OdbcConnect, UnreachableSqlServerIsAClearErrorWithoutThePassword) {
    std::string tds = driver_path("libtdsodbc.so");
    ASSERT_FALSE(tds.empty()) << "tdsodbc is not installed";
    setenv("TARVEX_ODBC_DRIVER", tds.c_str(), 1);
    Connection c;
    // Port 1 on this machine: nothing listens there, so the refusal is at once.
    c.set_connection_string(
        "Provider=SQLOLEDB.1;Password=TopSecret9;Persist Security Info=True;User ID=sa;Initial Catalog=kovex6;"
        "Data Source=127.0.0.1,1");
    try {
        c.open();
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        std::string msg = e.what();
        EXPECT_EQ(msg.find("TopSecret9"), std::string::npos) << msg;
        EXPECT_NE(msg.find("ODBC"), std::string::npos) << msg;
    }
    EXPECT_FALSE(c.connected());
    unsetenv("TARVEX_ODBC_DRIVER");
}

}  // namespace
