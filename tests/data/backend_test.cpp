// What queries, values and transactions do on every backend: the embedded
// SQLite database, and ODBC through the SQLite ODBC driver over the same kind
// of file. What only one backend does is tested in sqlite_test.cpp (the T-SQL
// forms, the journal, the file) and odbc_test.cpp (data sources, drivers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
using tarvex::data::testing::kLabTables;
using tarvex::data::testing::kValuesTable;
using tarvex::data::testing::TempDb;
using tarvex::test::HasCode;
using tarvex::test::MessageHas;

namespace {

// TempDb is given one script: the lab tables followed by the values table.
const std::string kSchema = std::string(kLabTables) + kValuesTable;

// Gives each instantiation a readable suffix, so a failure shows which backend ran.
std::string backend_name(const ::testing::TestParamInfo<BackendKind>& info) {
    return info.param == BackendKind::SQLite ? "Embedded" : "OdbcSqliteDriver";
}

// The same kind of database file is reached either through the embedded engine or through the
// SQLite ODBC driver, chosen by the parameter.
class Backends : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        if (GetParam() == BackendKind::Odbc) {
            const std::string driver = tarvex::test::odbc_driver_path("libsqlite3odbc.so");
            // A fatal failure in SetUp keeps the test body from running when the driver library
            // cannot be found.
            ASSERT_FALSE(driver.empty()) << "libsqliteodbc is not installed";
            conn.set_connection_string("Provider=MSDASQL;Driver=" + driver + ";Database=" + db.path());
        } else {
            conn.set_connection_string(db.connection_string());
        }
        conn.open();
        ASSERT_TRUE(conn.connected());
        // Guards against a connection string that picks the other backend, which would make both
        // instantiations exercise the same path.
        EXPECT_EQ(conn.backend_kind(), GetParam());
    }

    TempDb db{kSchema};
    Connection conn;
};

TEST_P(Backends, OpensWithBoundParameters) {
    Query q("aq_detail", &conn);
    q.set_sql("select  *  from  lab_result  where  报告单号 =:id  order by  结果ID");
    ASSERT_EQ(q.param_count(), 1);
    // The name is given in capitals while the SQL says ':id', so parameter names match without
    // regard to letter case.
    q.set_param("ID", Value::text("1001"));
    q.open();
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.record_count(), 3);
    EXPECT_EQ(q.field_count(), 10);
    // Field lookup also ignores letter case; 0 and 9 are the first and last of the ten columns,
    // and an unknown name gives -1, whereas field() throws.
    EXPECT_EQ(q.field_index("结果id"), 0);
    EXPECT_EQ(q.field_index("报告单id"), 9);
    EXPECT_EQ(q.field_index("missing"), -1);
    std::vector<std::string> names;
    // The order of the names comes from 'order by 结果ID'.
    for (q.first(); !q.eof(); q.next()) names.push_back(q.field("名称").to_text());
    EXPECT_EQ(names, (std::vector<std::string>{"白细胞", "红细胞", "血红蛋白"}));
    q.first();
    // Decimal columns come back as fixed decimals. The SQLite ODBC driver
    // knows no decimal type and describes them as text; declared fields
    // (below) make decimals of them on every backend.
    if (GetParam() == BackendKind::SQLite) {
        EXPECT_EQ(q.field("数值结果").kind(), ValueKind::Decimal);
    }
    EXPECT_EQ(q.field("数值结果").to_text(), "10.25");
    EXPECT_EQ(q.field("结果ID").to_text(), "1");
    EXPECT_THROW(q.field("nope"), tarvex::Error);

    // reopening with another value reuses the prepared statement
    q.set_param(0, Value::integer(1002));
    q.open();
    EXPECT_EQ(q.record_count(), 1);
    EXPECT_TRUE(q.field("标志").is_null());
    // Report 1002 has a single row whose flag is null, and display_text shows that null as an
    // empty string.
    EXPECT_EQ(q.display_text(q.field_index("标志")), "");

    // several parameters of several kinds
    Query t("aq_temp", &conn);
    t.set_sql("select id, 名称, amount, picture from t where 名称 = :name and id = :id");
    t.set_param("name", Value::text("白细胞"));
    t.set_param("id", Value::integer(1));
    t.open();
    ASSERT_EQ(t.record_count(), 1);
    EXPECT_EQ(t.field("名称").to_text(), "白细胞");
    EXPECT_EQ(t.field("ID").to_text(), "1");
    // An exact comparison works because 10.25 is exactly representable as a double.
    EXPECT_EQ(t.field("amount").to_double(), 10.25);
    // The blob is compared byte for byte, including the zero and 0xFF bytes.
    EXPECT_EQ(t.field("picture").as_blob(), Blob({0x00, 0xFF, 0x10}));
}

TEST_P(Backends, ValuesAreBoundNeverPasted) {
    Query w("aq_temp", &conn);
    w.set_sql("insert into lab_reportlog(Rpt_LogID, ReportID, LOG_Content) values (:id, :rep, :text)");
    w.set_param("id", Value::integer(1));
    w.set_param("rep", Value::integer(1001));
    // The text closes a quote and appends a drop statement; because it is bound, it is stored
    // verbatim and lab_report still holds its one row.
    const std::string hostile = "x'); drop table lab_report; --";
    w.set_param("text", Value::text(hostile));
    EXPECT_EQ(w.execute(), 1);
    EXPECT_EQ(db.scalar("select LOG_Content from lab_reportlog"), hostile);
    EXPECT_EQ(db.scalar("select count(*) from lab_report"), "1");
}

TEST_P(Backends, WritesEveryKindOfValue) {
    Blob big(70000);
    // A pattern with period 251 does not line up with power-of-two chunk sizes, so a block copied
    // to the wrong offset changes the content.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i % 251);
    // '?' markers bind in list order. Decimal{31000} reads back as 3.1 below, so the decimal
    // carries four implied fractional digits: 31000 / 10^4 = 3.1.
    EXPECT_EQ(conn.execute("insert into t(id, 名称, amount, picture, at) values (?, ?, ?, ?, ?)",
                           {Value::integer(2), Value::text("it's 红细胞"), Value::decimal(Decimal{31000}),
                            Value::blob(big), Value::date_time(DateTime{2024, 1, 2, 3, 4, 5, 0})}),
              1);
    // A default-constructed Value is bound as NULL, and the columns left out of the insert stay
    // NULL as well.
    conn.execute("insert into t(id, 名称) values (?, ?)", {Value::integer(3), Value()});
    Query q("aq_temp", &conn);
    q.set_sql("select * from t where id = :id");
    q.set_param("id", Value::integer(2));
    q.open();
    EXPECT_EQ(q.field("名称").to_text(), "it's 红细胞");
    EXPECT_EQ(q.field("amount").to_double(), 3.1);
    EXPECT_EQ(q.field("picture").as_blob(), big);
    // A DateTime whose last field is zero reads back as text with seconds and no fraction.
    EXPECT_EQ(q.field("at").to_text(), "2024-01-02 03:04:05");
    q.set_param("id", Value::integer(3));
    q.open();
    EXPECT_TRUE(q.field("名称").is_null());
    EXPECT_TRUE(q.field("picture").is_null());
    // Three rows: the one from the schema and the two inserted here.
    EXPECT_EQ(db.scalar("select count(*) from t"), "3");
}

TEST_P(Backends, BlobsGoInAndOutWhole) {
    Blob content;
    for (int i = 0; i < 100000; ++i) content.push_back(static_cast<std::uint8_t>(i * 7));
    // Byte 10 would be 70; setting it to zero puts a zero byte inside the blob in addition to the
    // one at index 0.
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
    // The column must come back as a DateTime kind and not as text before its text is compared.
    ASSERT_EQ(r.field("lastmodifydt").kind(), ValueKind::DateTime);
    EXPECT_EQ(r.field("lastmodifydt").to_text(), "2024-05-01 08:30:15");

    // an empty template is an empty blob, not a null
    conn.execute("update Lab_RptStyle set RptStyleContent = ? where RptStyleID = ?", {Value::blob({}), Value::integer(1001)});
    r.open();
    EXPECT_EQ(r.field("RptStyleContent").kind(), ValueKind::Blob);
    EXPECT_TRUE(r.field("RptStyleContent").as_blob().empty());
}

TEST_P(Backends, JoinedColumnsOfTheSameNameGetASuffix) {
    Query q("aq_med", &conn);
    // Both tables have 结果id and 项目id, so the second occurrence of each is named with '_1'
    // appended.
    q.set_sql("select   *  from lab_result  a ,med b  where  a.结果id = B.结果id and a.报告单号 =1001 order by b.rowid");
    q.open();
    EXPECT_EQ(q.record_count(), 3);
    EXPECT_GE(q.field_index("结果ID_1"), 0);
    EXPECT_GE(q.field_index("项目id_1"), 0);
    EXPECT_EQ(q.field("药敏名称").to_text(), "青霉素");
}

TEST_P(Backends, StatementErrorsCarryTheServerMessage) {
    Query q("aq_temp", &conn);
    q.set_sql("select * from no_such_table");
    // The database's own error text is passed on, and the query is left inactive.
    EXPECT_ERROR(q.open(), MessageHas("no such table: no_such_table"));
    EXPECT_FALSE(q.active());
    // the statement after a failed one runs
    q.set_sql("select count(*) as n from t");
    q.open();
    EXPECT_EQ(q.field("n").to_text(), "1");
    q.set_sql("update lab_report set Print_Count = 1");
    EXPECT_THROW(q.open(), tarvex::Error);  // returns no rows to open
    EXPECT_THROW(conn.execute("insert into lab_report(reportid) values (1001)"), tarvex::Error);  // key
}

TEST_P(Backends, SchemaChangesDoNotBreakCachedStatements) {
    Query q("aq_temp", &conn);
    q.set_sql("select * from lab_report");
    q.open();
    int before = q.field_count();
    // Reopening the same query after the column is added must report the new field count, not the
    // one from the first open.
    conn.execute("alter table lab_report add column extra text");
    q.open();
    EXPECT_EQ(q.field_count(), before + 1);
}

// The result rows of a report, with their declared fields, calculated fields
// and display texts.
std::vector<FieldDef> result_fields() {
    // Thirteen fields: ten from lab_result and three marked calc(). Text sizes are in code-page
    // bytes, so a size of 4 on 名称 keeps two double-byte characters, and a size of 5 cuts 分割线.
    return {FieldDef::decimal("结果ID", 15, 0), FieldDef::decimal("报告单号", 15, 0), FieldDef::integer("项目ID"),
            FieldDef::text("名称", 4),          FieldDef::text("标志", 2),            FieldDef::text("参考范围", 512),
            FieldDef::text("单位", 20),         FieldDef::integer("分组序号"),        FieldDef::decimal("数值结果", 15, 4),
            FieldDef::integer("报告单ID"),      FieldDef::text("参考值1", 50).calc(), FieldDef::integer("结果颜色").calc(),
            FieldDef::text("分割线", 5).calc()};
}

TEST_P(Backends, DeclaredFieldsCalculatedFieldsAndDisplayTexts) {
    Query q("aq_detail", &conn);
    q.set_fields(result_fields());
    int calls = 0;
    // Runs once for each fetched row and fills the calculated fields from that row's data fields:
    // 255 for H, 16711680 for L, otherwise 0.
    q.set_calc_handler([&](CalcRecord& rec) {
        ++calls;
        rec.set("参考值1", rec.value("参考范围"));
        std::string flag = rec.value("标志").to_text();
        rec.set("结果颜色", Value::integer(flag == "H" ? 255 : (flag == "L" ? 16711680 : 0)));
        rec.set("分割线", Value::text("\r\n \r\n \r\n "));  // cut to 5 bytes
    });
    // The display handler changes only field_text; field() still returns the stored value, as the
    // checks on 标志 show.
    q.set_display_handler("标志", [](const Value& v) { return v.to_text() == "H" ? std::string("↑") : v.to_text(); });
    q.set_sql("select * from lab_result where 报告单号 = :id order by 结果ID");
    q.set_param("id", Value::integer(1001));
    q.open();
    EXPECT_EQ(calls, 3);  // once per row
    // Ten data columns plus three calculated ones; the calculated fields follow in declared order,
    // so index 12 is the last.
    ASSERT_EQ(q.field_count(), 13);
    EXPECT_EQ(q.field_name(12), "分割线");
    q.first();
    EXPECT_EQ(q.field("名称").to_text(), "白细");  // 4 code-page bytes
    EXPECT_EQ(q.field("数值结果").kind(), ValueKind::Decimal);
    EXPECT_EQ(q.field("数值结果").to_text(), "10.25");
    EXPECT_EQ(q.field("结果颜色").to_text(), "255");
    // Cutting the 9-byte text to 5 bytes keeps \r, \n, a space, \r and \n.
    EXPECT_EQ(q.field("分割线").to_text(), "\r\n \r\n");
    EXPECT_EQ(q.field_text("标志"), "↑");
    EXPECT_EQ(q.field("标志").to_text(), "H");
    q.next();
    EXPECT_EQ(q.field("结果颜色").to_text(), "16711680");
    // The second row's reference range was copied into 参考值1 by the handler.
    EXPECT_EQ(q.field("参考值1").to_text(), "M:4.3-5.8|F:3.8-5.1");
    EXPECT_EQ(q.field_text("标志"), "L");
    EXPECT_EQ(q.field_text("结果ID"), "2");
}

TEST_P(Backends, DeclaredFieldMissingOrIncompatibleFailsTheOpen) {
    Query q("aq_detail", &conn);
    auto fields = result_fields();
    fields.push_back(FieldDef::text("仪器", 60));
    q.set_fields(fields);
    q.set_sql("select * from lab_result");
    // The error names both the missing field and the query.
    EXPECT_ERROR(q.open(), AllOf(MessageHas("仪器"), MessageHas("aq_detail")));
    EXPECT_FALSE(q.active());

    // An integer declared over a text column is rejected in the same way.
    q.set_fields({FieldDef::integer("名称")});
    EXPECT_ERROR(q.open(), MessageHas("名称"));
    EXPECT_FALSE(q.active());
}

TEST_P(Backends, FiltersAsTheJobsUseThem) {
    Query d("aq_detail", &conn);
    d.set_sql("select * from lab_result where 报告单号 = 1001 order by 结果ID");
    d.open();
    // a group run
    d.set_filtered(false);
    // The filter is set while filtering is off and then switched on; record_count counts only the
    // rows that pass it.
    d.set_filter("分组序号 =1");
    d.set_filtered(true);
    EXPECT_EQ(d.record_count(), 2);
    EXPECT_EQ(d.field("项目ID").to_text(), "12");
    // the style selection narrows the group filter and restores it
    std::string saved = d.filter();
    // A filter is a small expression: comparisons joined by 'and', with a quoted value and extra
    // spaces allowed.
    d.set_filter(saved + " and  报告单ID ='7'");
    EXPECT_EQ(d.record_count(), 2);
    d.set_filter(saved + " and  报告单ID ='8'");
    EXPECT_EQ(d.record_count(), 0);
    // When no row passes, the cursor is at eof.
    EXPECT_TRUE(d.eof());
    d.set_filter(saved);
    EXPECT_EQ(d.record_count(), 2);
    // the filter stays on across a reopen
    d.open();
    EXPECT_EQ(d.record_count(), 2);
    // An empty filter lets every row through while filtering stays on.
    d.set_filter("");
    EXPECT_EQ(d.record_count(), 3);
    d.set_filtered(false);

    // locate without regard to letter case, on the visible rows
    EXPECT_TRUE(d.locate("报告单id", Value::text("8")));
    // locate moves the cursor to the row it found, here the third result.
    EXPECT_EQ(d.field("名称").to_text(), "血红蛋白");

    Query m("aq_med", &conn);
    m.set_sql("select * from med");
    m.open();
    m.set_filter("项目id ='12'");
    m.set_filtered(true);
    EXPECT_EQ(m.record_count(), 2);
    // No space comes before AND, so the appended text follows the closing quote directly, and the
    // keyword is also accepted in capitals.
    m.set_filter(m.filter() + "AND 药敏名称 <>'$$$'");
    EXPECT_EQ(m.record_count(), 1);
    EXPECT_EQ(m.field("药敏名称").to_text(), "青霉素");
    m.set_filter("药敏名称 <>'$$$'");
    EXPECT_EQ(m.record_count(), 2);
    // An unknown field and an incomplete comparison both throw when set, and the previous filter
    // stays in force with its two rows.
    EXPECT_THROW(m.set_filter("nope = 1"), tarvex::Error);
    EXPECT_THROW(m.set_filter("药敏名称 <>"), tarvex::Error);
    EXPECT_EQ(m.record_count(), 2);
}

TEST_P(Backends, TransactionsCommitAndRollBack) {
    conn.begin_transaction();
    EXPECT_TRUE(conn.in_transaction());
    // Transactions do not nest: a second begin throws.
    EXPECT_THROW(conn.begin_transaction(), tarvex::Error);
    conn.execute("update lab_report set Print_Count = 5");
    conn.rollback();
    EXPECT_FALSE(conn.in_transaction());
    // After the rollback Print_Count has its earlier value, which scalar gives as empty text.
    EXPECT_EQ(db.scalar("select Print_Count from lab_report"), "");
    conn.begin_transaction();
    conn.execute("update lab_report set Print_Count = 6");
    conn.commit();
    EXPECT_EQ(db.scalar("select Print_Count from lab_report"), "6");
    // A commit with no transaction open is an error.
    EXPECT_THROW(conn.commit(), tarvex::Error);
    conn.rollback();  // nothing open: nothing happens
}

// An injected fault fails the step it names, once: the transaction it ends is
// rolled back whole, and the connection goes on working.
TEST_P(Backends, AFaultBetweenTwoWritesLeavesNeither) {
    conn.begin_transaction();
    conn.execute("insert into t(id) values (10)");
    // Arms the fault for the next counted step, here the second insert, whose error names the
    // step.
    conn.inject_fault(1);
    EXPECT_TRUE(conn.fault_pending());
    EXPECT_ERROR(conn.execute("insert into t(id) values (11)"), MessageHas("injected fault at "));
    // Firing the fault disarms it, so it fails only once.
    EXPECT_FALSE(conn.fault_pending());
    conn.rollback();
    // The rollback drops the first insert as well; the insert of 12 that follows shows the
    // connection still works.
    EXPECT_EQ(db.scalar("select count(*) from t where id >= 10"), "0");
    EXPECT_EQ(conn.execute("insert into t(id) values (12)"), 1);

    // A fault armed beyond the steps taken stays pending; zero disarms it.
    conn.inject_fault(50);
    EXPECT_EQ(conn.execute("insert into t(id) values (13)"), 1);
    EXPECT_TRUE(conn.fault_pending());
    conn.inject_fault(0);
    EXPECT_FALSE(conn.fault_pending());
    // Rows 12 and 13 remain; 10 and 11 are gone.
    EXPECT_EQ(db.scalar("select count(*) from t where id >= 10"), "2");
}

// A statement that cannot run inside a transaction says so by its code; the
// same text runs once the transaction is rolled back. Inside a transaction
// any other failure is an ordinary one.
TEST_P(Backends, AStatementThatRefusesTheTransactionSaysSo) {
    conn.begin_transaction();
    conn.execute("insert into t(id) values (20)");
    // VACUUM refuses to run inside the transaction, and the error carries
    // kErrorNeedsNoTransaction.
    EXPECT_ERROR(conn.execute("vacuum"), HasCode(kErrorNeedsNoTransaction)) << "VACUUM ran inside a transaction";
    // A misspelled statement fails with a different code.
    EXPECT_ERROR(conn.execute("insret into t(id) values (21)"), Not(HasCode(kErrorNeedsNoTransaction)));
    conn.rollback();
    EXPECT_NO_THROW(conn.execute("vacuum"));
    // The rolled-back insert of 20 is gone, leaving only the schema's row.
    EXPECT_EQ(db.scalar("select count(*) from t"), "1");
}

// Runs every Backends test twice, under the names Data/Backends.<test>/Embedded and
// Data/Backends.<test>/OdbcSqliteDriver.
INSTANTIATE_TEST_SUITE_P(Data, Backends, ::testing::Values(BackendKind::SQLite, BackendKind::Odbc), backend_name);

}  // namespace
