#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "data/connection.h"
#include "data/query.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "../support/read_only_peer.h"
#include "temp_db.h"

using namespace tarvex::data;
using tarvex::data::testing::TempDb;

namespace {

const char* kSchema = R"SQL(
create table lis_procedure(name text primary key collate nocase, body text not null);
create table lab_result(
  结果ID decimal(15,0) primary key, 报告单号 decimal(15,0), 项目ID integer, 名称 varchar(128),
  标志 varchar(2), 参考范围 varchar(512), 单位 varchar(20), 分组序号 integer, 数值结果 decimal(15,4),
  报告单ID integer);
insert into lab_result values
  (1, 1001, 12, '白细胞', 'H', '3.5-9.5', '10^9/L', 1, 10.25, 7),
  (2, 1001, 13, '红细胞', 'L', 'M:4.3-5.8|F:3.8-5.1', '10^12/L', 1, 3.1, 7),
  (3, 1001, 14, '血红蛋白', 'M', '130-175', 'g/L', 2, 140, 8),
  (4, 1002, 12, '白细胞', NULL, NULL, NULL, 1, NULL, 9);
create table med(结果ID decimal(15,0), 药敏名称 varchar(128), 项目id integer);
insert into med values (1, '青霉素', 12), (1, '$$$', 12), (2, 'Ampicillin', 13);
create table lab_report(reportid integer primary key, Print_Count integer, exprint_count integer,
  LastPrint_DT datetime, RptUnitID integer, SampleNo varchar(20));
insert into lab_report values (1001, NULL, 2, NULL, 5, 'S1');
create table lab_reportlog(Rpt_LogID integer primary key, ReportID integer, LOG_Content text, LOG_DATE datetime);
create table Lab_RptStyle(RptStyleID integer primary key, Rptclass text, RptStyleName text,
  rptcontentkind text, lastmodifydt datetime, RptStyleContent blob);
insert into lis_procedure values
  ('SP_LIS_GETRESULTINFO', 'select * from lab_result where 报告单号 = ?1 order by 结果ID'),
  ('USP_GETREPORT', 'select ?1 as kind, count(*) as n, ?3 as c, ?4 as d from lab_result where 报告单号 = ?2'),
  ('SP_LIS_GETREPORTINFO', 'select reportid as 报告单号, isnull(Print_Count, 0) as 打印次数 from lab_report (nolock) where reportid = ?1'),
  ('SP_NOARGS', 'select 42 as answer');
)SQL";

struct Fixture : ::testing::Test {
    TempDb db{kSchema};
    Connection conn;
    void SetUp() override {
        conn.set_connection_string(db.connection_string());
        conn.open();
    }
};

using SqliteQuery = Fixture;

TEST_F(SqliteQuery, OpensWithBoundParameters) {
    Query q("aq_detail", &conn);
    q.set_sql("select  *  from  lab_result  where  报告单号 =:id  order by  结果ID");
    ASSERT_EQ(q.param_count(), 1);
    q.set_param("ID", Value::text("1001"));
    q.open();
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.record_count(), 3);
    EXPECT_EQ(q.field_count(), 10);
    EXPECT_EQ(q.field_index("结果id"), 0);
    EXPECT_EQ(q.field_index("报告单id"), 9);
    EXPECT_EQ(q.field_index("missing"), -1);
    std::vector<std::string> names;
    for (q.first(); !q.eof(); q.next()) names.push_back(q.field("名称").to_text());
    EXPECT_EQ(names, (std::vector<std::string>{"白细胞", "红细胞", "血红蛋白"}));
    q.first();
    // decimal columns come back as fixed decimals
    EXPECT_EQ(q.field("数值结果").kind(), ValueKind::Decimal);
    EXPECT_EQ(q.field("数值结果").to_text(), "10.25");
    EXPECT_EQ(q.field("结果ID").to_text(), "1");
    EXPECT_THROW(q.field("nope"), tarvex::Error);

    // reopening with another value reuses the prepared statement
    q.set_param(0, Value::integer(1002));
    q.open();
    EXPECT_EQ(q.record_count(), 1);
    EXPECT_TRUE(q.field("标志").is_null());
    EXPECT_EQ(q.display_text(q.field_index("标志")), "");
}

TEST_F(SqliteQuery, ValuesAreBoundNeverPasted) {
    Query w("aq_temp", &conn);
    w.set_sql("insert into lab_reportlog(Rpt_LogID, ReportID, LOG_Content) values (:id, :rep, :text)");
    w.set_param("id", Value::integer(1));
    w.set_param("rep", Value::integer(1001));
    const std::string hostile = "x'); drop table lab_report; --";
    w.set_param("text", Value::text(hostile));
    EXPECT_EQ(w.execute(), 1);
    EXPECT_EQ(db.scalar("select LOG_Content from lab_reportlog"), hostile);
    EXPECT_EQ(db.scalar("select count(*) from lab_report"), "1");
}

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
    try {
        q.open();
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        EXPECT_NE(std::string(e.what()).find("SP_MISSING"), std::string::npos);
    }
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

TEST_F(SqliteQuery, JoinedColumnsOfTheSameNameGetASuffix) {
    Query q("aq_med", &conn);
    q.set_sql("select   *  from lab_result  a ,med b  where  a.结果id = B.结果id and a.报告单号 =1001 order by b.rowid");
    q.open();
    EXPECT_EQ(q.record_count(), 3);
    EXPECT_GE(q.field_index("结果ID_1"), 0);
    EXPECT_GE(q.field_index("项目id_1"), 0);
    EXPECT_EQ(q.field("药敏名称").to_text(), "青霉素");
}

TEST_F(SqliteQuery, StatementErrorsCarryTheServerMessage) {
    Query q("aq_temp", &conn);
    q.set_sql("select * from no_such_table");
    try {
        q.open();
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
    }
    q.set_sql("update lab_report set Print_Count = 1");
    EXPECT_THROW(q.open(), tarvex::Error);  // returns no rows to open
    EXPECT_THROW(conn.execute("insert into lab_report(reportid) values (1001)"), tarvex::Error);  // key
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
        try {
            q.open();
            ADD_FAILURE() << sql;
        } catch (const tarvex::Error& e) {
            EXPECT_NE(std::string(e.what()).find("SP_MISSING"), std::string::npos) << e.what();
        }
    }
    conn.execute("insert into lis_procedure values ('SP_SELF', 'set nocount on; exec SP_SELF')");
    q.set_sql("SET NOCOUNT ON; EXEC SP_SELF");
    EXPECT_THROW(q.open(), tarvex::Error);
    q.set_sql("EXEC SP_SELF");
    EXPECT_THROW(q.open(), tarvex::Error);
}

TEST_F(SqliteQuery, SchemaChangesDoNotBreakCachedStatements) {
    Query q("aq_temp", &conn);
    q.set_sql("select * from lab_report");
    q.open();
    int before = q.field_count();
    conn.execute("alter table lab_report add column extra text");
    q.open();
    EXPECT_EQ(q.field_count(), before + 1);
}

TEST_F(SqliteQuery, BlobsGoInAndOutWhole) {
    Blob content;
    for (int i = 0; i < 100000; ++i) content.push_back(static_cast<std::uint8_t>(i * 7));
    content[10] = 0;
    Query w("aq_temp", &conn);
    w.set_sql("insert into Lab_RptStyle(RptStyleID, Rptclass, RptStyleName, rptcontentkind, lastmodifydt, RptStyleContent) "
              "values (:id, :cls, :name, 'RMF', :dt, :content)");
    w.set_param("id", Value::integer(1001));
    w.set_param("cls", Value::text("LIS"));
    w.set_param("name", Value::text("LIS_report1001"));
    w.set_param("dt", Value::date_time(DateTime{2024, 5, 1, 8, 30, 15, 0}));
    w.set_param("content", Value::blob(content));
    EXPECT_EQ(w.execute(), 1);

    Query r("aq_reportparm", &conn);
    r.set_sql("select  *  from  Lab_RptStyle  where  RptStyleID =:id  order  by RptStyleID");
    r.set_param("id", Value::integer(1001));
    r.open();
    ASSERT_EQ(r.record_count(), 1);
    EXPECT_EQ(r.field("RptStyleContent").as_blob(), content);
    EXPECT_EQ(r.field("rptstylename").to_text(), "LIS_report1001");
    ASSERT_EQ(r.field("lastmodifydt").kind(), ValueKind::DateTime);
    EXPECT_EQ(r.field("lastmodifydt").to_text(), "2024-05-01 08:30:15");

    // an empty template is an empty blob, not a null
    conn.execute("update Lab_RptStyle set RptStyleContent = ? where RptStyleID = ?", {Value::blob({}), Value::integer(1001)});
    r.open();
    EXPECT_EQ(r.field("RptStyleContent").kind(), ValueKind::Blob);
    EXPECT_TRUE(r.field("RptStyleContent").as_blob().empty());
}

// The result rows of a report, with their declared fields, calculated fields
// and display texts.
std::vector<FieldDef> result_fields() {
    return {FieldDef::decimal("结果ID", 15, 0), FieldDef::decimal("报告单号", 15, 0), FieldDef::integer("项目ID"),
            FieldDef::text("名称", 4),          FieldDef::text("标志", 2),            FieldDef::text("参考范围", 512),
            FieldDef::text("单位", 20),         FieldDef::integer("分组序号"),        FieldDef::decimal("数值结果", 15, 4),
            FieldDef::integer("报告单ID"),      FieldDef::text("参考值1", 50).calc(), FieldDef::integer("结果颜色").calc(),
            FieldDef::text("分割线", 5).calc()};
}

TEST_F(SqliteQuery, DeclaredFieldsCalculatedFieldsAndDisplayTexts) {
    Query q("aq_detail", &conn);
    q.set_fields(result_fields());
    int calls = 0;
    q.set_calc_handler([&](CalcRecord& rec) {
        ++calls;
        rec.set("参考值1", rec.value("参考范围"));
        std::string flag = rec.value("标志").to_text();
        rec.set("结果颜色", Value::integer(flag == "H" ? 255 : (flag == "L" ? 16711680 : 0)));
        rec.set("分割线", Value::text("\r\n \r\n \r\n "));  // cut to 5 bytes
    });
    q.set_display_handler("标志", [](const Value& v) { return v.to_text() == "H" ? std::string("↑") : v.to_text(); });
    q.set_sql("select * from lab_result where 报告单号 = :id order by 结果ID");
    q.set_param("id", Value::integer(1001));
    q.open();
    EXPECT_EQ(calls, 3);  // once per row
    ASSERT_EQ(q.field_count(), 13);
    EXPECT_EQ(q.field_name(12), "分割线");
    q.first();
    EXPECT_EQ(q.field("名称").to_text(), "白细");  // 4 code-page bytes
    EXPECT_EQ(q.field("结果颜色").to_text(), "255");
    EXPECT_EQ(q.field("分割线").to_text(), "\r\n \r\n");
    EXPECT_EQ(q.field_text("标志"), "↑");
    EXPECT_EQ(q.field("标志").to_text(), "H");
    q.next();
    EXPECT_EQ(q.field("结果颜色").to_text(), "16711680");
    EXPECT_EQ(q.field("参考值1").to_text(), "M:4.3-5.8|F:3.8-5.1");
    EXPECT_EQ(q.field_text("标志"), "L");
    EXPECT_EQ(q.field_text("结果ID"), "2");
}

TEST_F(SqliteQuery, DeclaredFieldMissingOrIncompatibleFailsTheOpen) {
    Query q("aq_detail", &conn);
    auto fields = result_fields();
    fields.push_back(FieldDef::text("仪器", 60));
    q.set_fields(fields);
    q.set_sql("select * from lab_result");
    try {
        q.open();
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        EXPECT_NE(std::string(e.what()).find("仪器"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("aq_detail"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.active());

    q.set_fields({FieldDef::integer("名称")});
    try {
        q.open();
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        EXPECT_NE(std::string(e.what()).find("名称"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.active());
}

TEST_F(SqliteQuery, FiltersAsTheJobsUseThem) {
    Query d("aq_detail", &conn);
    d.set_sql("select * from lab_result where 报告单号 = 1001 order by 结果ID");
    d.open();
    // a group run
    d.set_filtered(false);
    d.set_filter("分组序号 =1");
    d.set_filtered(true);
    EXPECT_EQ(d.record_count(), 2);
    EXPECT_EQ(d.field("项目ID").to_text(), "12");
    // the style selection narrows the group filter and restores it
    std::string saved = d.filter();
    d.set_filter(saved + " and  报告单ID ='7'");
    EXPECT_EQ(d.record_count(), 2);
    d.set_filter(saved + " and  报告单ID ='8'");
    EXPECT_EQ(d.record_count(), 0);
    EXPECT_TRUE(d.eof());
    d.set_filter(saved);
    EXPECT_EQ(d.record_count(), 2);
    // the filter stays on across a reopen
    d.open();
    EXPECT_EQ(d.record_count(), 2);
    d.set_filter("");
    EXPECT_EQ(d.record_count(), 3);
    d.set_filtered(false);

    // locate without regard to letter case, on the visible rows
    EXPECT_TRUE(d.locate("报告单id", Value::text("8")));
    EXPECT_EQ(d.field("名称").to_text(), "血红蛋白");

    Query m("aq_med", &conn);
    m.set_sql("select * from med");
    m.open();
    m.set_filter("项目id ='12'");
    m.set_filtered(true);
    EXPECT_EQ(m.record_count(), 2);
    m.set_filter(m.filter() + "AND 药敏名称 <>'$$$'");
    EXPECT_EQ(m.record_count(), 1);
    EXPECT_EQ(m.field("药敏名称").to_text(), "青霉素");
    m.set_filter("药敏名称 <>'$$$'");
    EXPECT_EQ(m.record_count(), 2);
    EXPECT_THROW(m.set_filter("nope = 1"), tarvex::Error);
    EXPECT_THROW(m.set_filter("药敏名称 <>"), tarvex::Error);
    EXPECT_EQ(m.record_count(), 2);
}

TEST_F(SqliteQuery, TransactionsCommitAndRollBack) {
    conn.begin_transaction();
    EXPECT_TRUE(conn.in_transaction());
    EXPECT_THROW(conn.begin_transaction(), tarvex::Error);
    conn.execute("update lab_report set Print_Count = 5");
    conn.rollback();
    EXPECT_FALSE(conn.in_transaction());
    EXPECT_EQ(db.scalar("select Print_Count from lab_report"), "");
    conn.begin_transaction();
    conn.execute("update lab_report set Print_Count = 6");
    conn.commit();
    EXPECT_EQ(db.scalar("select Print_Count from lab_report"), "6");
    EXPECT_THROW(conn.commit(), tarvex::Error);
    conn.rollback();  // nothing open: nothing happens
}

// Records a print the way the print record does: two statements in one
// transaction. Answers whether it committed.
bool record_print(Connection& conn) {
    try {
        conn.begin_transaction();
        conn.execute("update lab_report set Print_Count = isnull(Print_Count,0) + 1 where reportid = ?",
                     {Value::integer(1001)});
        conn.execute("insert into lab_reportlog(Rpt_LogID, ReportID, LOG_Content, LOG_DATE) "
                     "select 1, reportid, ?, getdate() from lab_report where reportid = ?",
                     {Value::text("AUTOPRINT打印"), Value::integer(1001)});
        conn.commit();
        return true;
    } catch (const tarvex::Error&) {
        conn.rollback();
        return false;
    }
}

TEST_F(SqliteQuery, AFailureAtAnyStepLeavesNoHalfWrittenData) {
    // Fail each step in turn until the whole record goes through.
    int failures = 0;
    for (int nth = 1; nth < 50; ++nth) {
        conn.inject_fault(nth);
        bool ok = record_print(conn);
        conn.inject_fault(0);
        const std::string count = db.scalar("select ifnull(Print_Count,0) from lab_report");
        const std::string logs = db.scalar("select count(*) from lab_reportlog");
        if (ok) {
            EXPECT_EQ(count, "1");
            EXPECT_EQ(logs, "1");
            break;
        }
        ++failures;
        EXPECT_EQ(count, "0") << "step " << nth;
        EXPECT_EQ(logs, "0") << "step " << nth;
        EXPECT_FALSE(conn.in_transaction());
    }
    EXPECT_GE(failures, 4);  // begin, two statements, commit at least
}

TEST(SqliteConnection, OpenFailuresAreClear) {
    TempDb db;
    Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=" + (db.dir() / "missing.db").string());
    try {
        c.open();
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.db"), std::string::npos) << e.what();
    }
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
    try {
        c.execute("delete from lab_reportlog where ReportID = 1; VACUUM");
        ADD_FAILURE() << "VACUUM ran inside a transaction";
    } catch (const tarvex::Error& e) {
        EXPECT_EQ(e.code(), kErrorNeedsNoTransaction) << e.what();
    }
    c.rollback();
    EXPECT_NO_THROW(c.execute("delete from lab_reportlog where ReportID = 1; VACUUM"));
    c.begin_transaction();
    try {
        c.execute("insret into lab_reportlog (ReportID) values (1)");
        ADD_FAILURE();
    } catch (const tarvex::Error& e) {
        EXPECT_NE(e.code(), kErrorNeedsNoTransaction) << e.what();
    }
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
    try {
        c.open();
        ADD_FAILURE() << "Journal Mode=memory was taken";
    } catch (const tarvex::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Journal Mode"), std::string::npos) << e.what();
    }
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
