// What only the embedded backend does: the T-SQL forms of the library
// (procedures from lis_procedure, batches, getdate and isnull), the file and
// its journal. What every backend does is in backend_test.cpp.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "data/connection.h"
#include "data/query.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "../support/expect_error.h"
#include "../support/read_only_peer.h"
#include "lab_tables.h"
#include "temp_db.h"

using namespace tarvex::data;
using ::testing::Not;
using tarvex::data::testing::kLabTables;
using tarvex::data::testing::TempDb;
using tarvex::test::HasCode;
using tarvex::test::MessageHas;

namespace {

// The stored procedures of the library, over the laboratory tables.
const char* kProcedures = R"SQL(
create table lis_procedure(name text primary key collate nocase, body text not null);
insert into lis_procedure values
  ('SP_LIS_GETRESULTINFO', 'select * from lab_result where 报告单号 = ?1 order by 结果ID'),
  ('USP_GETREPORT', 'select ?1 as kind, count(*) as n, ?3 as c, ?4 as d from lab_result where 报告单号 = ?2'),
  ('SP_LIS_GETREPORTINFO', 'select reportid as 报告单号, isnull(Print_Count, 0) as 打印次数 from lab_report (nolock) where reportid = ?1'),
  ('SP_NOARGS', 'select 42 as answer');
)SQL";
const std::string kSchema = std::string(kLabTables) + kProcedures;

struct Fixture : ::testing::Test {
    TempDb db{kSchema};
    Connection conn;
    void SetUp() override {
        conn.set_connection_string(db.connection_string());
        conn.open();
    }
};

using SqliteQuery = Fixture;

TEST_F(SqliteQuery, ProceduresRunTheirStoredBodies) {
    Query q("aq_main", &conn);
    q.set_sql("EXEC SP_LIS_GETREPORTINFO '1001'");
    q.open();
    ASSERT_EQ(q.record_count(), 1);
    EXPECT_EQ(q.field("打印次数").to_text(), "0");

    q.set_sql("EXEC USP_GETREPORT 'RESULT','1001','',''");
    q.open();
    EXPECT_EQ(q.field("kind").to_text(), "RESULT");
    EXPECT_EQ(q.field("n").to_text(), "3");

    // the first word of the batch names the procedure; the parameter is bound
    Query r("aq_detail", &conn);
    r.set_sql(" SP_LIS_GETRESULTINFO  :id");
    r.set_param("id", Value::text("1001"));
    r.open();
    EXPECT_EQ(r.record_count(), 3);

    q.set_sql("exec sp_noargs");  // names without regard to letter case
    q.open();
    EXPECT_EQ(q.field("answer").to_text(), "42");

    q.set_sql("EXEC SP_MISSING '1'");
    EXPECT_ERROR(q.open(), MessageHas("SP_MISSING"));
    EXPECT_FALSE(q.active());
}

TEST_F(SqliteQuery, TsqlFormsRun) {
    Query q("aq_temp", &conn);
    {
        const tarvex::platform::FixedClock clock(2026, 12, 1, 8, 30, 0);
        q.set_sql("select getdate()");
        q.open();
        EXPECT_EQ(q.value(0).to_text(), "2026-12-01 08:30:00");
    }

    EXPECT_EQ(conn.execute(" update  lab_report  set LastPrint_DT =getdate(),Print_Count = isnull(Print_Count,0) + 1,"
                           "exprint_count = isnull(exprint_count,0) + 1   where reportid =1001"),
              1);
    EXPECT_EQ(db.scalar("select Print_Count || ',' || exprint_count from lab_report"), "1,3");
    EXPECT_FALSE(db.scalar("select LastPrint_DT from lab_report").empty());

    q.set_sql("SELECT  DISTINCT   ISNULL(c.分组序号 ,0)  AS 分组序号 FROM   lab_result  c with (nolock) WHERE  c.报告单号=:as_id");
    q.set_param("as_id", Value::integer(1001));
    q.open();
    EXPECT_EQ(q.record_count(), 2);
}

TEST_F(SqliteQuery, ScriptsRunStatementByStatement) {
    conn.execute("create table t(a integer);\ninsert into t values (1);\n insert into t values (2); -- done\n");
    EXPECT_EQ(db.scalar("select sum(a) from t"), "3");
    // the failing statement stops the script; what ran before it stays
    EXPECT_THROW(conn.execute("insert into t values (3); insert into missing values (4); insert into t values (5);"),
                 tarvex::Error);
    EXPECT_EQ(db.scalar("select sum(a) from t"), "6");
    // a script section may define procedures
    conn.execute("insert or replace into lis_procedure values('SP_NEW', 'select ?1 * 2 as v');");
    Query q("aq_temp", &conn);
    q.set_sql("EXEC SP_NEW 21");
    q.open();
    EXPECT_EQ(q.field("v").to_text(), "42");
}

// A batch as an administrator writes it for the server: SET NOCOUNT passed
// over, procedure calls among other statements with their parameters taken
// in order across the batch, and the last result set as the answer.
TEST_F(SqliteQuery, BatchesRunAsOnTheServer) {
    const struct {
        const char* sql;
        std::vector<Value> params;
        const char* answer;  // the rows' first column, "|"-separated
    } cases[] = {
        {"SET NOCOUNT ON; EXEC USP_GETREPORT 'RESULT', :id, '', ''", {Value::text("1001")}, "RESULT"},
        {"set nocount on\nexec SP_LIS_GETRESULTINFO @id = :id\nset nocount off", {Value::integer(1002)}, "4"},
        {"select :a as a; EXEC USP_GETREPORT :k, :id, '', '' select :b as b",
         {Value::text("first"), Value::text("K"), Value::text("1001"), Value::text("last")}, "last"},
        {"select :a as a; EXEC USP_GETREPORT :k, :id, '', ''",
         {Value::text("first"), Value::text("K"), Value::text("1001")}, "K"},
        {"update lab_report set SampleNo = :s where reportid = 1001; select SampleNo from lab_report",
         {Value::text("S2")}, "S2"},
        {"SET NOCOUNT ON select 结果ID from lab_result where 报告单号 = :id order by 1; SET NOCOUNT OFF",
         {Value::integer(1001)}, "1|2|3"},
    };
    for (const auto& c : cases) {
        Query q("aq_xml", &conn);
        q.set_sql(c.sql);
        for (int i = 0; i < q.param_count(); ++i) q.set_param(i, c.params.at(static_cast<std::size_t>(i)));
        q.open();
        std::string answer;
        for (q.first(); !q.eof(); q.next()) answer += (answer.empty() ? "" : "|") + q.value(0).to_text();
        EXPECT_EQ(answer, c.answer) << c.sql;
    }

    // A value stays a value in a batch too.
    Query q("aq_xml", &conn);
    q.set_sql("SET NOCOUNT ON; EXEC SP_LIS_GETRESULTINFO :id");
    q.set_param("id", Value::text("1;drop table lab_result"));
    q.open();
    EXPECT_EQ(q.record_count(), 0);
    EXPECT_EQ(db.scalar("select count(*) from lab_result"), "4");

    // A procedure the database does not have is named; one whose body calls
    // itself ends with an error instead of running for ever.
    for (const char* sql : {"SET NOCOUNT ON; EXEC SP_MISSING 1", "select 1; exec SP_MISSING"}) {
        q.set_sql(sql);
        EXPECT_ERROR(q.open(), MessageHas("SP_MISSING")) << sql;
    }
    conn.execute("insert into lis_procedure values ('SP_SELF', 'set nocount on; exec SP_SELF')");
    q.set_sql("SET NOCOUNT ON; EXEC SP_SELF");
    EXPECT_THROW(q.open(), tarvex::Error);
    q.set_sql("EXEC SP_SELF");
    EXPECT_THROW(q.open(), tarvex::Error);
}

TEST(SqliteConnection, OpenFailuresAreClear) {
    TempDb db;
    Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=" + (db.dir() / "missing.db").string());
    EXPECT_ERROR(c.open(), MessageHas("missing.db"));
    EXPECT_FALSE(c.connected());

    std::ofstream((db.dir() / "junk.db").string()) << std::string(4096, 'j');
    c.set_connection_string("Provider=SQLite;Data Source=" + (db.dir() / "junk.db").string());
    EXPECT_THROW(c.open(), tarvex::Error);
    EXPECT_FALSE(c.connected());

    Query q("aq_temp", &c);
    q.set_sql("select 1");
    EXPECT_THROW(q.open(), tarvex::Error);
    EXPECT_THROW(c.execute("select 1"), tarvex::Error);
    Query orphan("aq_x");
    orphan.set_sql("select 1");
    EXPECT_THROW(orphan.open(), tarvex::Error);
}

TEST(SqliteConnection, WindowsPathsMapUnderTheDriveRoot) {
    TempDb db;
    std::filesystem::create_directories(db.dir() / "lis" / "数据");
    std::filesystem::copy_file(db.path(), db.dir() / "lis" / "数据" / "lis.db");
    const char* old = getenv("TARVEX_ROOT");
    std::string saved = old ? old : "";
    setenv("TARVEX_ROOT", db.dir().c_str(), 1);
    Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=C:\\lis\\数据\\lis.db");
    EXPECT_NO_THROW(c.open());
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(c.backend_kind(), BackendKind::SQLite);
    c.close();
    EXPECT_FALSE(c.connected());
    if (old) setenv("TARVEX_ROOT", saved.c_str(), 1);
    else unsetenv("TARVEX_ROOT");
}

}  // namespace

namespace {

// The journal mode belongs to the file: a file in the rollback journal stays
// in it (a read-only peer keeps reading, a copy of the file alone holds every
// commit), and a file in the write-ahead log stays there.
TEST(SqliteConnection, TheFileKeepsItsJournalMode) {
    for (const char* mode : {"delete", "wal"}) {
        SCOPED_TRACE(mode);
        TempDb db{kSchema};
        db.run(std::string("pragma journal_mode = ") + mode);
        ::chmod(db.dir().c_str(), 0755);
        const bool rollback = std::string(mode) != "wal";
        const auto records_read_by_peer = [&] {
            return tarvex::test::read_as_read_only_peer(db.path(), "select count(*) from lab_reportlog");
        };
        if (rollback) {
            EXPECT_EQ(records_read_by_peer(), "0");
        }
        Connection c;
        c.set_connection_string(db.connection_string());
        c.open();
        c.begin_transaction();
        c.execute("insert into lab_reportlog (ReportID, LOG_Content) values (1001, 'x')");
        c.commit();
        EXPECT_EQ(db.scalar("pragma journal_mode"), mode);
        if (rollback) {
            EXPECT_EQ(records_read_by_peer(), "1");
        }
        c.close();
        if (rollback) {
            EXPECT_EQ(records_read_by_peer(), "1");
            EXPECT_FALSE(std::filesystem::exists(db.path() + "-wal"));
        }
    }
}

// A statement that cannot run inside a transaction says so by its code; the
// same text runs once the transaction is rolled back. Outside a transaction
// a failure is an ordinary one.
TEST(SqliteConnection, AStatementThatRefusesTheTransactionSaysSo) {
    TempDb db{kSchema};
    Connection c;
    c.set_connection_string(db.connection_string());
    c.open();
    c.begin_transaction();
    c.execute("insert into lab_reportlog (ReportID) values (1)");
    EXPECT_ERROR(c.execute("delete from lab_reportlog where ReportID = 1; VACUUM"), HasCode(kErrorNeedsNoTransaction))
        << "VACUUM ran inside a transaction";
    c.rollback();
    EXPECT_NO_THROW(c.execute("delete from lab_reportlog where ReportID = 1; VACUUM"));
    c.begin_transaction();
    EXPECT_ERROR(c.execute("insret into lab_reportlog (ReportID) values (1)"), Not(HasCode(kErrorNeedsNoTransaction)));
    c.rollback();
}

// "Journal Mode=WAL" in the connection string asks for the write-ahead log:
// a second connection of another process that writes while the first one
// reads, and the reader sees the last committed rows and is never locked out
// by the open write.
TEST(SqliteConnection, JournalModeWalInTheConnectionStringSwitchesToTheWriteAheadLog) {
    TempDb db{kSchema};
    EXPECT_EQ(db.scalar("pragma journal_mode"), "delete");
    Connection writer;
    writer.set_connection_string(db.connection_string() + ";Journal Mode=WAL");
    writer.open();
    EXPECT_EQ(db.scalar("pragma journal_mode"), "wal");

    Connection reader;
    reader.set_connection_string(db.connection_string());
    reader.open();
    writer.begin_transaction();
    writer.execute("insert into lab_report (reportid, Print_Count) values (2001, 1)");
    Query q("aq_read", &reader);
    q.set_sql("select count(*) as n from lab_report");
    q.open();
    EXPECT_EQ(q.field("n").to_text(), "1");
    q.close();
    writer.commit();
    q.open();
    EXPECT_EQ(q.field("n").to_text(), "2");
}

TEST(SqliteConnection, JournalModeTakesOnlyWal) {
    TempDb db{kSchema};
    for (const char* value : {"wal", " Wal ", ""}) {
        Connection c;
        c.set_connection_string(db.connection_string() + ";Journal Mode=" + value);
        EXPECT_NO_THROW(c.open()) << value;
    }
    Connection c;
    c.set_connection_string(db.connection_string() + ";Journal Mode=memory");
    EXPECT_ERROR(c.open(), MessageHas("Journal Mode")) << "Journal Mode=memory was taken";
    EXPECT_FALSE(c.connected());
}

}  // namespace

namespace {

// A print record reads the counters and then writes them inside one
// transaction. Another process that commits in between must wait for it,
// not make its write fail: the transaction holds the write lock from its
// start. (The fixture's connection has no busy wait: it fails at once.)
TEST(SqliteConnection, ATransactionThatReadsFirstKeepsItsWrite) {
    TempDb db{kSchema};
    Connection conn;
    conn.set_connection_string(db.connection_string());
    conn.open();
    conn.begin_transaction();
    Query q("aq_read", &conn);
    q.set_sql("select ifnull(Print_Count, 0) as n from lab_report where reportid = 1001");
    q.open();
    EXPECT_EQ(q.field("n").to_text(), "0");
    EXPECT_THROW(db.run("update lab_report set Print_Count = 7 where reportid = 1001"), std::runtime_error);
    conn.execute("update lab_report set Print_Count = ifnull(Print_Count, 0) + 1 where reportid = 1001");
    conn.commit();
    EXPECT_EQ(db.scalar("select Print_Count from lab_report where reportid = 1001"), "1");
    db.run("update lab_report set Print_Count = Print_Count + 1 where reportid = 1001");
    EXPECT_EQ(db.scalar("select Print_Count from lab_report where reportid = 1001"), "2");
}

}  // namespace
