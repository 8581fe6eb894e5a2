// Report lists and report files on copies of the sample database with its
// report styles: the XML answers read back with xmllint, the exported files
// with pdftotext, every answer text and log line of both jobs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../support/command.h"
#include "../support/scoped_env.h"
#include "../support/temp_dir.h"
#include "data/query.h"
#include "dm_fixture.h"
#include "engine/report.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "report/report_xml.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

using test::run_command;

// True when part occurs anywhere in text.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// True when any line begins with start; rfind at position 0 is a prefix test.
bool log_has(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
        if (l.rfind(start, 0) == 0) return true;
    return false;
}

// Fixture for report lists and report files: every test gets a connected module and an empty out
// folder under its own directory.
class ReportFiles : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        ::setenv("TARVEX_KEYS", "none", 1);
        ::unsetenv("DISPLAY");
        // ReportVariables is one shared instance, cleared in SetUp and again in TearDown so values
        // from one test never reach the next.
        engine::ReportVariables::instance().clear();
        connect();
        out = dir / "out";
        fs::create_directories(out);
    }
    void TearDown() override { engine::ReportVariables::instance().clear(); }

    // An answer in a file for xmllint. Answers carry no declaration, so the
    // reader takes them as UTF-8, the form they have inside the library.
    std::string answer_file(const std::string& utf8_answer) {
        // Each answer gets its own numbered file, so several answers in one test can all be
        // checked.
        const std::string path = dir / ("answer" + std::to_string(++answers) + ".xml");
        write_file(path, utf8_answer);
        return path;
    }
    bool well_formed(const std::string& file) {
        // Well-formed means xmllint exits with 0; its messages are discarded.
        return std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()) == 0;
    }
    std::string xpath(const std::string& file, const std::string& expr) {
        // Runs an XPath expression and drops one trailing newline; with stderr discarded a failing
        // expression gives whatever xmllint printed to stdout.
        std::string value = run_command("xmllint --xpath '" + expr + "' '" + file + "' 2>/dev/null");
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
    // Writes the procedure body through a separate connection, so the module's connection and
    // queries stay untouched; insert or replace keeps one row per name.
    void set_procedure(const std::string& name, const std::string& body) {
        data::Connection c;
        c.set_connection_string(connection_string());
        c.open();
        c.execute("insert or replace into lis_procedure (name, body) values (?, ?)",
                  {data::Value::text(name), data::Value::text(body)});
    }
    // Replaces the stored list statement that GetReportList reads from secoption.
    void set_list_statement(const std::string& sql) {
        data::Connection c;
        c.set_connection_string(connection_string());
        c.open();
        c.execute("update secoption set optionvalue = ? where SYSNO = 'LIS' and optioncode = 'QOXAEXEREPORTLISTSQL'",
                  {data::Value::text(sql)});
    }
    // Every request begins with the out folder as FILEPATH, followed by the given tags.
    std::string request(const std::string& tags) { return "<FILEPATH>" + out + "</FILEPATH>" + tags; }

    std::string out;
    int answers = 0;
};

// Callers compare this answer exactly and embed answers in their own XML:
// there is no declaration.
const std::string kEmptyList = "<Reportlist><Reporids>没有您的报告单</Reporids></Reportlist>";
const std::string kDefaultList = "EXEC  SP_KOVEX6_获取报告列表 'PARAM1','PARAM2','PARAM3','PARAM4','PARAM5'";

// ---- the report list --------------------------------------------------------

TEST_F(ReportFiles, ListOfAPatientsReportsParsesBackInTheColumnOrder) {
    // Mode 1 runs the stored statement with the five arguments in place of PARAM1 to PARAM5; the
    // elements follow the result set's column order.
    const std::string xml = dm->GetReportList("P0001", "2026-12-01", "2026-12-01", "", "", 1);
    ASSERT_EQ(xml.rfind("<Reportlist><Reporids><报告单号>2612010001</报告单号><病人ID>P0001</病人ID><姓名>沈墨言</姓名>", 0), 0u)
        << xml;
    const std::string f = answer_file(xml);
    ASSERT_TRUE(well_formed(f)) << xml;
    // Three reports of this patient fall on that date.
    EXPECT_EQ(xpath(f, "count(/Reportlist/Reporids)"), "3");
    EXPECT_EQ(xpath(f, "string(/Reportlist/Reporids[2]/报告单号)"), "2612010002");
    EXPECT_EQ(xpath(f, "string(/Reportlist/Reporids[3]/报告单元名称)"), "免疫检验");
    EXPECT_EQ(xpath(f, "string(/Reportlist/Reporids[1]/打印次数)"), "0");
    // The log shows the statement with each value put into its literal.
    EXPECT_TRUE(log_has(log_lines(),
                        "获取列表语句:EXEC  SP_KOVEX6_获取报告列表 'P0001','2026-12-01','2026-12-01','',''"))
        << log_lines_text();
}

TEST_F(ReportFiles, ListWithoutRowsOrWithAFailingStatementIsTheEmptyList) {
    EXPECT_EQ(dm->GetReportList("P9999", "", "", "", "", 1), kEmptyList);
    set_list_statement("select * from no_such_table where x = 'PARAM1'");
    EXPECT_EQ(dm->GetReportList("P0001", "", "", "", "", 1), kEmptyList);
    // The logged failing statement shows the placeholder as the bound name :list_value_1, not the
    // caller's value.
    EXPECT_TRUE(log_has(log_lines(), "报告列表查询错误,语句:select * from no_such_table where x = :list_value_1 错误原因:"))
        << log_lines_text();
}

TEST_F(ReportFiles, OtherModesLogTheStatementButDoNotRunIt) {
    exec("delete from secoption where optioncode = 'QOXAEXEREPORTLISTSQL'");
    // Modes 0 and 2 answer "" and run nothing.
    EXPECT_EQ(dm->GetReportList("P0001", "", "", "", "", 0), "");
    EXPECT_EQ(dm->GetReportList("P0001", "", "", "", "", 2), "");
    // The missing option row is created with the default statement.
    EXPECT_EQ(scalar("select optionvalue from secoption where optioncode = 'QOXAEXEREPORTLISTSQL'"),
              "EXEC  SP_KOVEX6_获取报告列表 'PARAM1','PARAM2','PARAM3','PARAM4','PARAM5'");
    // The created row also carries the default, a name, a type and a description.
    EXPECT_EQ(scalar("select defaultvalue || '|' || optionname || '|' || optiontype || '|' || description "
                     "from secoption where optioncode = 'QOXAEXEREPORTLISTSQL'"),
              "EXEC  SP_KOVEX6_获取报告列表 'PARAM1','PARAM2','PARAM3','PARAM4','PARAM5'|外部调用获取打印列表|通用|"
              "PARAM1 - 5 对应入口函数的5个参数 返回结果集可根据调用公司需要自由定义");
    // A statement that would fail is not run outside mode 1.
    set_list_statement("select * from no_such_table");
    // Mode 0 only logs the statement, so a statement that would fail writes no error line.
    EXPECT_EQ(dm->GetReportList("", "", "", "", "", 0), "");
    EXPECT_FALSE(log_has(log_lines(), "报告列表查询错误")) << log_lines_text();
    EXPECT_TRUE(log_has(log_lines(), "获取列表语句:select * from no_such_table")) << log_lines_text();
}

TEST_F(ReportFiles, CallerValuesStayInsideTheirLiterals) {
    // Without the quote doubling this would list every audited report.
    EXPECT_EQ(dm->GetReportList("P0001' OR '1'='1", "", "", "", "", 1), kEmptyList);
    EXPECT_EQ(dm->GetReportList("O'Brien", "", "", "", "", 1), kEmptyList);
    EXPECT_FALSE(log_has(log_lines(), "报告列表查询错误")) << log_lines_text();
    // The log line pastes the value unchanged, single quote included; this text only goes to the
    // log.
    EXPECT_TRUE(log_has(log_lines(), "获取列表语句:EXEC  SP_KOVEX6_获取报告列表 'O'Brien','','','',''"));
}

// A placeholder written unquoted takes a number as a number, a quoted SQL
// literal as its text and anything else as a text: a caller's text there is
// only ever a value.
TEST_F(ReportFiles, UnquotedPlaceholdersTakeNumbersLiteralsAndTexts) {
    // PARAM2 stands unquoted, so its value is bound by its form (see the comment above this test).
    set_list_statement("select reportid as 报告单号 from lab_report where RptUnitID = PARAM2 order by reportid");
    // The report-log count is kept to show that no value ran as a statement of its own.
    const std::string logs_before = scalar("select count(*) from lab_reportlog");
    ASSERT_NE(logs_before, "0");
    const std::string unit3 = "<Reportlist><Reporids><报告单号>2612010003</报告单号></Reporids><Reporids><报告单号>"
                              "2612010004</报告单号></Reporids></Reportlist>";
    // " 1 " is trimmed to the number 1 and "'3'" is bound as the text 3; every other value binds
    // as its whole text and matches nothing, the empty value included.
    const struct {
        std::string value, answer;
    } cases[] = {
        {"3", unit3},
        {" 1 ", "<Reportlist><Reporids><报告单号>2612010001</报告单号></Reporids><Reporids><报告单号>2612010007</报告单号>"
                "</Reporids></Reportlist>"},
        {"'3'", unit3},
        {"9", kEmptyList},
        {"0 UNION SELECT name FROM sqlite_master", kEmptyList},
        {"0; DELETE FROM lab_reportlog", kEmptyList},
        {"1;drop table lab_report", kEmptyList},
        {"0 or 1=1", kEmptyList},
        {"'3' or '1'='1'", kEmptyList},
        {"", kEmptyList},
    };
    for (const auto& c : cases) EXPECT_EQ(dm->GetReportList("", c.value, "", "", "", 1), c.answer) << c.value;
    // Neither table lost or gained rows: still seven reports.
    EXPECT_EQ(scalar("select count(*) from lab_reportlog"), logs_before);
    EXPECT_EQ(scalar("select count(*) from lab_report"), "7");
    EXPECT_FALSE(log_has(log_lines(), "报告列表查询错误")) << log_lines_text();
    // The log shows the statement with the values in place.
    EXPECT_TRUE(log_has(log_lines(),
                        "获取列表语句:select reportid as 报告单号 from lab_report where RptUnitID = 1;drop table "
                        "lab_report order by reportid"))
        << log_lines_text();
}

// List statements as sites store them: N'..' texts, unquoted placeholders
// with quoted values, and batches that begin with SET NOCOUNT ON, on the
// embedded database as on a server. The answer is the batch's last result set.
TEST_F(ReportFiles, ListStatementsAsSitesStoreThem) {
    // The default statement's answer for P0001 is the reference the other site forms must
    // reproduce.
    const std::string p0001 = dm->GetReportList("P0001", "2026-12-01", "2026-12-01", "", "", 1);
    ASSERT_EQ(p0001.rfind("<Reportlist><Reporids><报告单号>2612010001</报告单号>", 0), 0u) << p0001;
    // An empty log means the case's log line is not checked; the named-argument case only has to
    // give the same answer.
    const struct {
        std::string statement;
        std::vector<std::string> values;
        std::string answer, log;
    } cases[] = {
        {"EXEC  SP_KOVEX6_获取报告列表 N'PARAM1',N'PARAM2',N'PARAM3',N'PARAM4',N'PARAM5'",
         {"P0001", "2026-12-01", "2026-12-01", "", ""}, p0001,
         "EXEC  SP_KOVEX6_获取报告列表 N'P0001',N'2026-12-01',N'2026-12-01',N'',N''"},
        {"SET NOCOUNT ON; EXEC SP_KOVEX6_获取报告列表 'PARAM1','PARAM2','PARAM3','PARAM4','PARAM5'",
         {"P0001", "2026-12-01", "2026-12-01", "", ""}, p0001,
         "SET NOCOUNT ON; EXEC SP_KOVEX6_获取报告列表 'P0001','2026-12-01','2026-12-01','',''"},
        {"set nocount on\nexec SP_KOVEX6_获取报告列表 @PatientID = N'PARAM1', @Begin = 'PARAM2', @End = 'PARAM3', "
         "@PatType = 'PARAM4', @Unprinted = 'PARAM5'\nset nocount off",
         {"P0001", "2026-12-01", "2026-12-01", "", ""}, p0001, ""},
        {"SET NOCOUNT ON; EXEC SP_KOVEX6_获取报告列表 PARAM1, PARAM2, PARAM3, PARAM4, PARAM5",
         {"'P0001'", "'2026-12-01'", "N'2026-12-01'", "''", "''"}, p0001,
         "SET NOCOUNT ON; EXEC SP_KOVEX6_获取报告列表 'P0001', '2026-12-01', N'2026-12-01', '', ''"},
        {"EXEC SP_KOVEX6_获取报告列表 PARAM1, PARAM2, PARAM3, PARAM4, PARAM5",
         {"P0001", "2026-12-01", "2026-12-01", "", ""}, p0001, ""},
        {"EXEC SP_KOVEX6_获取报告列表 PARAM1, '', '', '', ''", {"P0001' OR '1'='1"}, kEmptyList, ""},
        {"select 'first' as a; select reportid as 报告单号 from lab_report where PatientID = PARAM1 and "
         "SampleNo <> 'PARAM2' order by reportid",
         {"'P0002'", "O'Brien"},
         "<Reportlist><Reporids><报告单号>2612010003</报告单号></Reporids></Reportlist>", ""},
        {"SET NOCOUNT ON; select count(*) as n from lab_report where PatName = PARAM1",
         {"'O''Brien'"}, "<Reportlist><Reporids><n>0</n></Reporids></Reportlist>",
         "SET NOCOUNT ON; select count(*) as n from lab_report where PatName = 'O''Brien'"},
    };
    for (const auto& c : cases) {
        set_list_statement(c.statement);
        std::vector<std::string> v = c.values;
        // Cases with fewer values are padded with empty strings up to the five arguments.
        v.resize(5);
        EXPECT_EQ(dm->GetReportList(v[0], v[1], v[2], v[3], v[4], 1), c.answer) << c.statement;
        if (!c.log.empty()) {
            EXPECT_TRUE(log_has(log_lines(), "获取列表语句:" + c.log)) << log_lines_text();
        }
    }
    EXPECT_FALSE(log_has(log_lines(), "报告列表查询错误")) << log_lines_text();
    EXPECT_EQ(scalar("select count(*) from lab_report"), "7");
}

TEST_F(ReportFiles, DatabaseTextIsEscapedAndNamesAreMadeValid) {
    // Column names that are not XML names are changed: the space in [bad name] becomes '_' and the
    // leading digit of [1st] gets a '_' before it.
    set_list_statement("select '  A&B <C>  ' as 名称, 'PARAM1' as [bad name], 3 as [1st], null as 空 ");
    const std::string xml = dm->GetReportList("x</名称>", "", "", "", "", 1);
    // Texts are trimmed and escaped, a null gives an empty element, and the caller's value is
    // escaped like any database text.
    EXPECT_EQ(xml, "<Reportlist><Reporids><名称>A&amp;B &lt;C&gt;</名称><bad_name>x&lt;/名称&gt;</bad_name>"
                           "<_1st>3</_1st><空></空></Reporids></Reportlist>");
    const std::string f = answer_file(xml);
    ASSERT_TRUE(well_formed(f));
    EXPECT_EQ(xpath(f, "string(//名称)"), "A&B <C>");
    EXPECT_EQ(xpath(f, "string(//bad_name)"), "x</名称>");
}

TEST_F(ReportFiles, QueryToXmlTags) {
    const std::string sql = "select 1 as a union all select 2";
    // The outer tag wraps the rows and the row tag wraps each row's columns; a blank outer tag
    // drops the wrapper, and an empty row tag puts the columns straight into the outer one.
    EXPECT_EQ(dm->QueryToXml(sql, "<L>", "<R>", "none"), "<L><R><a>1</a></R><R><a>2</a></R></L>");
    EXPECT_EQ(dm->QueryToXml(sql, "  ", "<R>", "none"), "<R><a>1</a></R><R><a>2</a></R>");
    EXPECT_EQ(dm->QueryToXml(sql, "<L>", "", "none"), "<L><a>1</a><a>2</a></L>");
    // A query without rows answers the given fallback text.
    EXPECT_EQ(dm->QueryToXml("select 1 where 0", "<L>", "<R>", "none"), "none");
}

TEST(ListPlaceholders, BoundNotPasted) {
    // The second value is the text "PARAM3", which shows that a value put in place is not scanned
    // for placeholders again.
    const std::vector<std::string> values = {"a'b", "PARAM3", "c", " 12 ", "-5.25"};
    using data::Value;
    const struct {
        std::string statement, sql;
        std::vector<Value> params;
    } cases[] = {
        {"EXEC p 'PARAM1','PARAM2'", "EXEC p :list_value_1,:list_value_2", {Value::text("a'b"), Value::text("PARAM3")}},
        {"EXEC p N'PARAM1',n'PARAM3', N'%PARAM3%'", "EXEC p :list_value_1,:list_value_2, N'%c%'",
         {Value::text("a'b"), Value::text("c")}},
        {"select ZN'PARAM1'", "select ZN:list_value_1", {Value::text("a'b")}},
        {"select * from t where n in (PARAM4, PARAM5) and s like '%PARAM3%'",
         "select * from t where n in (:list_value_1, :list_value_2) and s like '%c%'",
         {Value::integer(12), Value::floating(-5.25)}},
        {"select 'PARAM10', PARAM4x, PARAM6, param1", "select 'a''b0', :list_value_1 x, PARAM6, param1",
         {Value::integer(12)}},
        {"select 'it''s PARAM1', 'PARAM1'", "select 'it''s a''b', :list_value_1", {Value::text("a'b")}},
        {"select \"PARAM1\", [PARAM2] -- PARAM3\n/* PARAM4 */ from t;  ",
         "select \"PARAM1\", [PARAM2] -- PARAM3\n/* PARAM4 */ from t;  ", {}},
        // The administrator's text runs as configured, batches included.
        {"SET NOCOUNT ON; EXEC p PARAM1; delete from t", "SET NOCOUNT ON; EXEC p :list_value_1; delete from t",
         {Value::text("a'b")}},
    };
    for (const auto& c : cases) {
        const ListStatement list = BindListPlaceholders(c.statement, values);
        EXPECT_EQ(list.sql, c.sql) << c.statement;
        ASSERT_EQ(list.params.size(), c.params.size()) << c.statement;
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            // Parameters are numbered by order of appearance from 1, not by the placeholder's
            // number.
            EXPECT_EQ(list.params[i].name, "list_value_" + std::to_string(i + 1));
            EXPECT_EQ(list.params[i].value, c.params[i]) << c.statement;
        }
    }
}

// An unquoted placeholder binds a number as a number, one quoted SQL literal
// as its text, and anything else as the text it is.
TEST(ListPlaceholders, UnquotedValuesByTheirForm) {
    using data::Value;
    // Only a plain decimal number or exactly one quoted literal, optionally N-prefixed and with
    // doubled quotes, is unwrapped; a number beyond the 64-bit range, "1.", hex and unbalanced
    // quotes bind as their raw text.
    const struct {
        std::string value;
        Value bound;
    } cases[] = {
        {"12", Value::integer(12)},
        {" -7 ", Value::integer(-7)},
        {"+3.50", Value::floating(3.5)},
        {"'2026-11-01'", Value::text("2026-11-01")},
        {" N'肿瘤科' ", Value::text("肿瘤科")},
        {"'O''Brien'", Value::text("O'Brien")},
        {"''", Value::text("")},
        {"'a' or '1'='1'", Value::text("'a' or '1'='1'")},
        {"'a''", Value::text("'a''")},
        {"1;drop table lab_report", Value::text("1;drop table lab_report")},
        {"0 UNION SELECT name FROM sqlite_master", Value::text("0 UNION SELECT name FROM sqlite_master")},
        {"99999999999999999999", Value::text("99999999999999999999")},
        {"1.", Value::text("1.")},
        {"0x10", Value::text("0x10")},
        {"P0001", Value::text("P0001")},
        {"", Value::text("")},
    };
    for (const auto& c : cases) {
        const ListStatement list = BindListPlaceholders("select 1 where x = PARAM1", {c.value});
        EXPECT_EQ(list.sql, "select 1 where x = :list_value_1") << c.value;
        ASSERT_EQ(list.params.size(), 1u) << c.value;
        EXPECT_EQ(list.params[0].value, c.bound) << c.value;
    }
}

TEST(ListPlaceholders, LogTextHasTheValuesInPlace) {
    const std::vector<std::string> values = {"P0001", "PARAM3", "x'y", "", "5"};
    // The log text pastes the raw values without quote doubling, even inside comments, where the
    // empty PARAM4 value leaves nothing.
    EXPECT_EQ(ListStatementText("EXEC  p 'PARAM1',N'PARAM2',PARAM5 -- PARAM4", values),
              "EXEC  p 'P0001',N'x'y',5 -- ");
    EXPECT_EQ(ListStatementText("select PARAM10, PARAM1PARAM1", values), "select P00010, P0001P0001");
    // A value equal to its own placeholder name is not replaced again.
    EXPECT_EQ(ListStatementText("select PARAM1", {"PARAM1"}), "select PARAM1");
}

// The bound statement means the same on the embedded backend and through
// ODBC (the SQLite ODBC driver over the same file).
TEST(ListPlaceholders, BoundValuesOnBothBackends) {
    std::string driver;
    // Looks for the SQLite ODBC driver in the usual library folders; a later folder found wins.
    for (const char* d : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"})
        if (fs::exists(fs::path(d) / "libsqlite3odbc.so")) driver = (fs::path(d) / "libsqlite3odbc.so").string();
    ASSERT_FALSE(driver.empty()) << "libsqliteodbc is not installed";
    test::TempDir tmp;
    const std::string db = tmp / "list.db";
    // Builds a small table with the sqlite3 shell, one name holding a quote.
    ASSERT_EQ(std::system(("sqlite3 '" + db + "' \"create table t(id integer, name varchar(20)); "
                           "insert into t values (1, 'a'), (1, 'b''c'), (2, 'd');\"").c_str()),
              0);
    // PARAM1 sits inside a quoted literal and PARAM2 stands unquoted.
    const std::string statement = "select name from t where id = PARAM2 and name <> 'PARAM1' order by name";
    const struct {
        std::string p1, p2, names;  // names joined by '|'
    } cases[] = {
        {"x", "1", "a|b'c"},
        {"a", "1", "b'c"},
        {"b'c", "1", "a"},
        {"x' or '1'='1", "2", "d"},
        {"x", "'1'", "a|b'c"},
        {"x", "1 or 1=1", ""},
        {"x", "(select 1)", ""},
        {"x", "1;drop table t", ""},
    };
    // The same statement and cases run through the embedded provider and through MSDASQL over the
    // same file.
    for (const std::string& connection :
         {"Provider=SQLite;Data Source=" + db, "Provider=MSDASQL;Driver=" + driver + ";Database=" + db}) {
        data::Connection c;
        c.set_connection_string(connection);
        c.open();
        for (const auto& k : cases) {
            const ListStatement list = BindListPlaceholders(statement, {k.p1, k.p2});
            std::string names;
            data::Query q("list", &c);
            q.set_sql(list.sql);
            for (const auto& p : list.params) q.set_param(p.name, p.value);
            q.open();
            for (q.first(); !q.eof(); q.next()) names += (names.empty() ? "" : "|") + q.value(0).to_text();
            // The first 16 characters of the connection string tell the two backends apart in a
            // failure.
            EXPECT_EQ(names, k.names) << connection.substr(0, 16) << " " << k.p1 << " / " << k.p2;
        }
    }
}

TEST(XmlHelpers, TextAndNames) {
    // XmlText escapes &, < and > and drops the control character \x01 but keeps the tab.
    EXPECT_EQ(XmlText("a&b<c>d\x01\te"), "a&amp;b&lt;c&gt;d\te");
    EXPECT_EQ(XmlName("报告单号"), "报告单号");
    // XmlName turns each character that cannot be in a name into '_', puts '_' before a leading
    // digit, and gives "_" for an empty name.
    EXPECT_EQ(XmlName("count(*)"), "count___");
    EXPECT_EQ(XmlName("9x"), "_9x");
    EXPECT_EQ(XmlName(""), "_");
}

// ---- report files -----------------------------------------------------------

TEST_F(ReportFiles, PdfFilesOfAPatientInItsSubfolder) {
    // DBCONNECT is not used for the connection here, and CREATESUBDIR TRUE puts the files into a
    // folder named after MAINID.
    const std::string answer = dm->ExportReportFiles(
        "<DBCONNECT>ignored</DBCONNECT>" +
        request("<CREATESUBDIR>TRUE</CREATESUBDIR><MAINID>P0001</MAINID><FILETYPE>PDF</FILETYPE><SYSNAME>HIS</SYSNAME>"));
    const std::string f = answer_file(answer);
    ASSERT_TRUE(well_formed(f)) << answer;
    const std::string folder = out + "/P0001/";
    // The stored export paths use backslashes with a trailing separator, while the answer's file
    // names are native paths.
    EXPECT_EQ(inside(*dm).exports.ExportPdfPath, out + "\\P0001\\");
    EXPECT_EQ(inside(*dm).exports.ExportPicPath, out + "\\P0001\\");
    // FILECOUNT equals the number of FILE entries listed.
    const int count = std::stoi(xpath(f, "string(/RESULT/FILECOUNT)"));
    EXPECT_EQ(xpath(f, "count(/RESULT/FILES/FILE)"), std::to_string(count));
    // Report 2612010005 prints by result group: one file per group.
    EXPECT_GE(count, 5) << answer;
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[1]/REPORTID)"), "2612010001");
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[1]/REPORTTYPE)"), "检验报告");
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[1]/FILENAME)"), folder + "2612010001.pdf");
    // ROW numbers the entries from 1, so the last one equals the count.
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[last()]/ROW)"), std::to_string(count));
    // Every listed file exists and its text holds the patient's name.
    for (int k = 1; k <= count; ++k) {
        const std::string file = xpath(f, "string(/RESULT/FILES/FILE[" + std::to_string(k) + "]/FILENAME)");
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(contains(run_command("pdftotext '" + file + "' -"), "沈墨言")) << file;
    }
    EXPECT_TRUE(contains(run_command("pdftotext '" + folder + "2612010002.pdf' -"), "肌酐"));
    // Nothing was recorded as printed.
    EXPECT_EQ(scalar("select ifnull(Print_Count, 0) from lab_report where reportid = 2612010001"), "0");
}

TEST_F(ReportFiles, JpegPagesListedAsJpg) {
    const std::string answer =
        dm->ExportReportFiles(request("<MAINID>P0002</MAINID><FILETYPE>JPG</FILETYPE><CREATESUBDIR>true</CREATESUBDIR>"));
    const std::string f = answer_file(answer);
    ASSERT_TRUE(well_formed(f)) << answer;
    // "true" in lower case: the folder itself.
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[1]/FILENAME)"), out + "/26120100030001.jpg");
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[1]/REPORTTYPE)"), "微生物报告");
    const int count = std::stoi(xpath(f, "string(/RESULT/FILECOUNT)"));
    ASSERT_GE(count, 1);
    for (int k = 1; k <= count; ++k) {
        const std::string bytes =
            read_file(xpath(f, "string(/RESULT/FILES/FILE[" + std::to_string(k) + "]/FILENAME)"));
        ASSERT_GE(bytes.size(), 3u);
        // Every page starts with the JPEG start bytes.
        EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
    }
}

// Only "JPG" renders JPEG pages; any other type renders the PDF, and the
// answer lists the PDF it wrote.
TEST_F(ReportFiles, AnyOtherFileTypeRendersPdfAndListsIt) {
    const std::string pdf_entry = "<FILE><ROW>1</ROW><REPORTID>2612010003</REPORTID><REPORTTYPE>微生物报告"
                                  "</REPORTTYPE><TESTCONTENT>微生物培养</TESTCONTENT><FILENAME>" +
                                  out + "/2612010003.pdf</FILENAME></FILE>";
    // Lower-case jpg, an empty tag, no tag, mixed case and NULL all render the PDF.
    for (const std::string type : {"<FILETYPE>jpg</FILETYPE>", "<FILETYPE></FILETYPE>", "", "<FILETYPE>Pdf</FILETYPE>",
                                   "<FILETYPE>NULL</FILETYPE>"}) {
        EXPECT_EQ(dm->ExportReportFiles(request("<MAINID>P0002</MAINID>" + type)),
                  "<RESULT><FILECOUNT>1</FILECOUNT><FILES>" + pdf_entry + "</FILES></RESULT>")
            << type;
        EXPECT_TRUE(fs::exists(out + "/2612010003.pdf")) << type;
        EXPECT_FALSE(fs::exists(out + "/26120100030001.jpg")) << type;
        // The PDF is removed so the next type's checks see only its own file.
        fs::remove(out + "/2612010003.pdf");
    }
}

// The answer names the files this request wrote, in the order written, and
// nothing else the folder holds: not another report whose number begins with
// this one's, not a file someone left there, not the pages of an earlier,
// longer export.
TEST_F(ReportFiles, OnlyTheFilesTheRequestWroteAreListed) {
    // Files whose names begin with a report's number, and a directory named like a report file,
    // are left in the folder beforehand.
    for (const char* other : {"/26120100011.pdf", "/2612010001-old.pdf", "/2612010003-old.PDF", "/2612010001.PDF.bak"})
        write_file(out + other, "not written by this request");
    fs::create_directories(out + "/2612010001.pdf.d");

    const std::string pdf = dm->ExportReportFiles("<FILEPATH>" + out + "/</FILEPATH><MAINID>P0001</MAINID>");
    const std::string f = answer_file(pdf);
    ASSERT_TRUE(well_formed(f)) << pdf;
    const int count = std::stoi(xpath(f, "string(/RESULT/FILECOUNT)"));
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) {
        const std::string file = xpath(f, "string(/RESULT/FILES/FILE[" + std::to_string(k) + "]/FILENAME)");
        ASSERT_EQ(file.rfind(out + "/", 0), 0u) << file;
        names.push_back(file.substr(out.size() + 1));
        // Each file name begins with its entry's REPORTID.
        EXPECT_EQ(names.back().rfind(xpath(f, "string(/RESULT/FILES/FILE[" + std::to_string(k) + "]/REPORTID)"), 0),
                  0u)
            << file;
        EXPECT_EQ(read_file(file).substr(0, 5), "%PDF-") << file;
    }
    // Reports 2612010001, 2612010002, then one file per result group of
    // 2612010005, in the order the groups ran.
    ASSERT_GE(names.size(), 4u) << pdf;
    EXPECT_EQ(names[0], "2612010001.pdf");
    EXPECT_EQ(names[1], "2612010002.pdf");
    // Group files are numbered from (1) in the order the groups ran.
    for (std::size_t k = 2; k < names.size(); ++k)
        EXPECT_EQ(names[k], "2612010005(" + std::to_string(k - 1) + ").pdf") << pdf;

    // An earlier export of 2612010003 with more pages left its last pages.
    const std::string jpg = request("<MAINID>P0002</MAINID><FILETYPE>JPG</FILETYPE>");
    const std::string first = dm->ExportReportFiles(jpg);
    const std::string g = answer_file(first);
    const int pages = std::stoi(xpath(g, "string(/RESULT/FILECOUNT)"));
    ASSERT_GE(pages, 1) << first;
    // Copies page 1 to the two page numbers after the export's last, as a longer earlier export
    // would have left them.
    for (int page = pages + 1; page <= pages + 2; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "/2612010003%04d.jpg", page);
        fs::copy_file(out + "/26120100030001.jpg", out + name);
    }
    // The repeated export lists only its own pages, so its answer equals the first one.
    EXPECT_EQ(dm->ExportReportFiles(jpg), first);
}

TEST_F(ReportFiles, FolderThatDoesNotExistOrASubfolderThatWouldLeaveIt) {
    inside(*dm).exports.ExportPdfPath = "kept";
    // A folder that does not exist is answered with the invalid-path text and the path with a
    // trailing separator.
    EXPECT_EQ(dm->ExportReportFiles("<FILEPATH>" + out + "/none</FILEPATH><MAINID>P0001</MAINID>"),
              "无效的路径:" + out + "/none/");
    // MAINID values that would climb out of the folder, go one level deeper or name the folder
    // itself are refused before any subfolder is made.
    for (const std::string main_id : {"..", "../P0001", "a/b", "a\\..\\..\\b", "."}) {
        EXPECT_EQ(dm->ExportReportFiles(request("<CREATESUBDIR>TRUE</CREATESUBDIR><MAINID>" + main_id + "</MAINID>")),
                  "无效的路径:" + platform::native_path(out + "\\" + main_id + "\\"))
            << main_id;
    }
    EXPECT_EQ(inside(*dm).exports.ExportPdfPath, "kept");
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_FALSE(fs::exists(dir / "P0001"));
}

TEST_F(ReportFiles, DrivePathsStayUnderTheRootAndNoPathMeansTheDataFolder) {
    // "C:\..\out" names the root's own "out", not the folder beside the root.
    EXPECT_EQ(dm->ExportReportFiles("<FILEPATH>C:\\..\\out</FILEPATH><MAINID>P0002</MAINID><FILETYPE>PDF</FILETYPE>"),
              "无效的路径:" + root_dir + "/out/");
    EXPECT_TRUE(fs::is_empty(out));

    // Without FILEPATH and without a root setting the files go to the
    // library's data folder, never to the file-system root.
    test::ScopedEnv no_root("TARVEX_ROOT", nullptr);
    test::ScopedEnv data("XDG_DATA_HOME", dir / "data");
    ASSERT_EQ(platform::native_path("\\"), dir / "data/tarvex/");
    const std::string answer = dm->ExportReportFiles("<MAINID>P0002</MAINID><FILETYPE>PDF</FILETYPE>");
    EXPECT_TRUE(contains(answer, "<FILENAME>" + dir / "data/tarvex/2612010003.pdf</FILENAME>")) << answer;
    EXPECT_TRUE(contains(run_command("pdftotext '" + dir / "data/tarvex/2612010003.pdf' -"), "微生物")) << answer;
}

TEST_F(ReportFiles, EmptySubfolderNameGivesTheDoubledSeparator) {
    // An empty MAINID with CREATESUBDIR joins an empty name between two separators, hence the
    // stored path out followed by two backslashes.
    const std::string answer =
        dm->ExportReportFiles(request("<CREATESUBDIR>TRUE</CREATESUBDIR><MAINID></MAINID><FILETYPE>PDF</FILETYPE>"));
    // No MAINID: the procedure names no patient.
    EXPECT_EQ(answer, "未找到报告单信息");
    EXPECT_EQ(inside(*dm).exports.ExportPdfPath, out + "\\\\");
}

TEST_F(ReportFiles, ProcedureWithoutRowsOrFailing) {
    // A patient without rows gets the not-found answer.
    EXPECT_EQ(dm->ExportReportFiles(request("<MAINID>P9999</MAINID>")), "未找到报告单信息");
    // Without the procedure the statement fails: the answer is still not-found, and the log line
    // shows the request bound as :request.
    exec("delete from lis_procedure where name = 'USP_获取报告列表'");
    EXPECT_EQ(dm->ExportReportFiles("<DBCONNECT>Provider=SQLite;Password=secret7</DBCONNECT>" +
                                    request("<MAINID>P0001</MAINID>")),
              "未找到报告单信息");
    const auto lines = log_lines();
    EXPECT_TRUE(log_has(lines, "获取报告单列表查询错误,语句:EXEC  USP_获取报告列表 :request 错误原因:")) << log_lines_text();
    // The DBCONNECT text, password included, never reaches the log.
    EXPECT_FALSE(contains(log_lines_text(), "secret7"));
}

TEST_F(ReportFiles, ProcedureRowsWithoutTheAnswersColumnsNameThem) {
    // Missing columns are named in the fixed order REPORTID, REPORTTYPE, TESTCONTENT, joined by
    // commas; a null answer marks the case that must succeed.
    const struct {
        const char* columns;
        const char* answer;
    } cases[] = {
        {"2612010003 as REPORTID, 'a' as REPORTTYPE", "报告单列表缺少字段:TESTCONTENT"},
        {"'a' as REPORTTYPE, 'b' as TESTCONTENT", "报告单列表缺少字段:REPORTID"},
        {"2612010003 as REPORTID", "报告单列表缺少字段:REPORTTYPE,TESTCONTENT"},
        {"2612010003 as reportid, 'a' as reporttype, 'b' as testcontent", nullptr},  // letter case does not matter
    };
    for (const auto& c : cases) {
        // ?1 is the bound request text, so the row appears whenever a request is bound.
        set_procedure("USP_获取报告列表", std::string("select ") + c.columns + " where ?1 is not null");
        const std::string answer = dm->ExportReportFiles(request("<FILETYPE>PDF</FILETYPE>"));
        if (c.answer) {
            EXPECT_EQ(answer, c.answer) << c.columns;
            EXPECT_TRUE(log_has(log_lines(), std::string("获取报告单列表") + c.answer)) << log_lines_text();
            EXPECT_FALSE(fs::exists(out + "/2612010003.pdf"));
        } else {
            EXPECT_EQ(answer.rfind("<RESULT><FILECOUNT>1</FILECOUNT>", 0), 0u) << answer;
        }
        // aq_temp1 is closed after every answer, failed or not.
        EXPECT_FALSE(dm->aq_temp1.active());
    }
}

TEST_F(ReportFiles, UnusableConnectionIsLoggedUnderEachLabel) {
    // The new connection string points into a folder that does not exist, so every reopen fails.
    dm->con_main.close();
    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + dir / "none/lis.db");
    EXPECT_EQ(dm->QueryToXml("select 1", "<Reportlist>", "<Reporids>", "none"), "none");
    EXPECT_EQ(dm->ExportReportFiles(request("<MAINID>P0001</MAINID>")), "未找到报告单信息");
    const auto lines = log_lines();
    // QueryToXml and ExportReportFiles each log the connection failure under their own label.
    EXPECT_TRUE(log_has(lines, "报告列表数据库连接失败!")) << log_lines_text();
    EXPECT_TRUE(log_has(lines, "获取报告单列表数据库连接失败!")) << log_lines_text();
}

TEST_F(ReportFiles, NoFolderMeansTheDriveRoot) {
    // Without FILEPATH the files go to the root folder the fixture sets.
    const std::string answer = dm->ExportReportFiles("<MAINID>P0002</MAINID><FILETYPE>PDF</FILETYPE>");
    const std::string f = answer_file(answer);
    ASSERT_TRUE(well_formed(f)) << answer;
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[1]/FILENAME)"), root_dir + "/2612010003.pdf");
    EXPECT_TRUE(fs::exists(root_dir + "/2612010003.pdf"));
}

TEST_F(ReportFiles, RequestWithAQuoteIsData) {
    // The quote in SYSNAME travels as data and the export still lists the report.
    const std::string answer =
        dm->ExportReportFiles(request("<MAINID>P0002</MAINID><FILETYPE>PDF</FILETYPE><SYSNAME>O'Hara</SYSNAME>"));
    const std::string f = answer_file(answer);
    ASSERT_TRUE(well_formed(f)) << answer;
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[1]/REPORTID)"), "2612010003");
}

TEST_F(ReportFiles, AFailingReportEndsTheRequestAndEarlierFilesStay) {
    // The second row's report fails with -3, which ends the request: the first file stays and the
    // third report is never written.
    set_procedure("USP_获取报告列表",
                  "select 2612010001 as REPORTID, 'A&B' as REPORTTYPE, '<x>' as TESTCONTENT where ?1 is not null "
                  "union all select 2612010007, 'a', 'b' union all select 2612010002, 'a', 'b'");
    EXPECT_EQ(dm->ExportReportFiles(request("<FILETYPE>PDF</FILETYPE>")), "2612010007报告单生成失败,返回值:-3");
    EXPECT_TRUE(fs::exists(out + "/2612010001.pdf"));
    EXPECT_FALSE(fs::exists(out + "/2612010002.pdf"));

    set_procedure("USP_获取报告列表",
                  "select 2612010001 as REPORTID, 'A&B' as REPORTTYPE, '<x>' as TESTCONTENT where ?1 is not null");
    const std::string answer = dm->ExportReportFiles(request("<FILETYPE>PDF</FILETYPE>"));
    const std::string f = answer_file(answer);
    ASSERT_TRUE(well_formed(f)) << answer;
    EXPECT_EQ(xpath(f, "string(//REPORTTYPE)"), "A&B");
    EXPECT_EQ(xpath(f, "string(//TESTCONTENT)"), "<x>");

    set_procedure("USP_获取报告列表", "select 2612010099 as REPORTID, 'a' as REPORTTYPE, 'b' as TESTCONTENT where ?1 is not null");
    // The failing report's own return value, -2 here, is passed on in the answer.
    EXPECT_EQ(dm->ExportReportFiles(request("")), "2612010099报告单生成失败,返回值:-2");

    // Rows without the answer's columns are answered with what is missing.
    set_procedure("USP_获取报告列表", "select 2612010001 as REPORTID where ?1 is not null");
    EXPECT_EQ(dm->ExportReportFiles(request("")), "报告单列表缺少字段:REPORTTYPE,TESTCONTENT");
}

}  // namespace
}  // namespace tarvex::report
