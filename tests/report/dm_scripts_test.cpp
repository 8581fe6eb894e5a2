// Database script sections: each runs once, in order, up to the target; the
// option RPT/SQLVERS records the last one that ran.
#include <gtest/gtest.h>

#include "dm_fixture.h"

namespace tarvex::test {
namespace {

using report::TakeScriptSection;

TEST(TakeScriptSection, Table) {
    struct Case {
        const char* text;
        int n;
        const char* body;
        const char* rest;  // the text after the call
    };
    const Case cases[] = {
        {"head\r\n[1]\r\n a \r\n[2]\r\nb\r\n", 1, "a", "\r\n a \r\n[2]\r\nb\r\n"},
        {"[1]select 1\r\n[2]", 1, "select 1", "select 1\r\n[2]"},       // SQL beside the tag
        {"[1]a[2]b[3]c", 2, "b", "b[3]c"},                                // later sections wait
        {"x[1]a[3]c", 2, "x[1]a", "x[1]a[3]c"},                          // no tag of its own
        {"[9]i[10]j[11]k", 10, "j", "j[11]k"},                            // two digits
        {"[1]a[10]j", 1, "a[10]j", "a[10]j"},                             // [10] is not [2]
        {"", 1, "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TakeScriptSection(text, c.n), c.body) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

class ScriptsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connect();
        exec("delete from secoption where sysno = 'RPT' and optioncode = 'SQLVERS'");
    }
    std::string script_path() const { return host_dir + "/REPORT_SQL.QOXASQL"; }
    void write_script(const std::string& utf8) { write_file(script_path(), platform::from_utf8(utf8)); }
    std::string version() { return dm->GetSysOption("RPT", "SQLVERS"); }
    std::string ran() { return scalar("select group_concat(n, ',') from (select n from ran order by rowid)"); }

    // Four sections, each recording that it ran.
    static std::string four_sections() {
        return "-- 报告脚本\r\n"
               "[1]\r\ncreate table ran(n int, note text);\r\ninsert into ran values (1, '第一节');\r\n"
               "[2]\r\ninsert into ran values (2, null);\r\n"
               "[3]\r\ninsert into ran values (3, null);\r\n"
               "[4]\r\ninsert into ran values (4, null);\r\n";
    }
};

TEST_F(ScriptsTest, NoFileRunsNothingAndCreatesNoOption) {
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 0);
    EXPECT_EQ(version(), "NULLVALUE");
}

TEST_F(ScriptsTest, AllFourSectionsRunOnceInOrder) {
    write_script(four_sections());
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 1);
    EXPECT_EQ(ran(), "1,2,3,4");
    EXPECT_EQ(version(), "4");
    EXPECT_EQ(scalar("select optionname || '|' || optiontype || '|' || defaultvalue || '|' || description || '|' || "
                     "securityflag from secoption where optioncode = 'SQLVERS'"),
              "报告打印相关脚本版本号|报告|0|仅用于创建报告单相关的存储过程,脚本不需更新,用于客户化|U");
    // Text of the file is read in the code page.
    EXPECT_EQ(scalar("select note from ran where n = 1"), "第一节");
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 0);
    EXPECT_EQ(ran(), "1,2,3,4");
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(ScriptsTest, AScriptFileCopiedFromWindowsIsFoundWhateverItsCase) {
    write_file(host_dir + "/report_sql.qoxasql", platform::from_utf8(four_sections()));
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 1);
    EXPECT_EQ(ran(), "1,2,3,4");
    EXPECT_EQ(version(), "4");
}

TEST_F(ScriptsTest, EveryConnectBringsTheScriptsUpToDate) {
    write_script(four_sections());
    connect();
    EXPECT_EQ(ran(), "1,2,3,4");
    connect();
    EXPECT_EQ(ran(), "1,2,3,4");
}

TEST_F(ScriptsTest, StartsAfterTheRecordedVersion) {
    exec("create table ran(n int, note text)");
    dm->SaveSysOption("RPT", "SQLVERS", "报告打印相关脚本版本号", "报告", "2", "0", "d");
    write_script(four_sections());
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 1);
    EXPECT_EQ(ran(), "3,4");
    EXPECT_EQ(version(), "4");
}

TEST_F(ScriptsTest, AFailingSectionStopsAndIsTriedAgainNextTime) {
    std::string text = four_sections();
    text.replace(text.find("insert into ran values (3"), 6, "insret");
    write_script(text);
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 0);
    EXPECT_EQ(ran(), "1,2");
    EXPECT_EQ(version(), "2");
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("更新报告脚本[3]查询错误,语句:insret into ran values (3, null); 错误原因:", 0), 0u)
        << lines[0];

    write_script(four_sections());
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 1);
    EXPECT_EQ(ran(), "1,2,3,4");
}

TEST_F(ScriptsTest, AFailingSectionLeavesNothingHalfApplied) {
    std::string text = four_sections();
    text.replace(text.find("insert into ran values (3"), 0,
                 "create table made_by_three(x int);\r\ninsert into ran values (30, null);\r\ninsret ");
    write_script(text);
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 0);
    EXPECT_EQ(ran(), "1,2");
    EXPECT_EQ(version(), "2");
    EXPECT_EQ(scalar("select count(*) from sqlite_master where name = 'made_by_three'"), "0");
    EXPECT_FALSE(dm->con_main.in_transaction());

    // Mended, the section runs whole the next time: its table is not in the way.
    text = four_sections();
    text.replace(text.find("insert into ran values (3"), 0, "create table made_by_three(x int);\r\n");
    write_script(text);
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 1);
    EXPECT_EQ(ran(), "1,2,3,4");
    EXPECT_EQ(version(), "4");
    EXPECT_FALSE(dm->con_main.in_transaction());
}

// VACUUM cannot run inside a transaction: its section runs again as a plain
// batch (once: what ran before the refusal was rolled back), and the
// sections after it run too.
TEST_F(ScriptsTest, ASectionThatCannotRunInATransactionRunsOutsideOne) {
    std::string text = four_sections();
    const std::string third = "insert into ran values (3, null);\r\n";
    text.replace(text.find(third), third.size(), third + "VACUUM;\r\n");
    write_script(text);
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 1);
    EXPECT_EQ(ran(), "1,2,3,4");
    EXPECT_EQ(version(), "4");
    EXPECT_FALSE(std::filesystem::exists(log_path())) << log_lines_text();
    EXPECT_FALSE(dm->con_main.in_transaction());

    // Outside a transaction a section stops at its failing statement and is
    // tried again next time, as every section did before they had one.
    exec("delete from ran");
    write_script(four_sections() + "[5]\r\nVACUUM; insret into ran values (5, null);\r\n"
                                   "[6]\r\ninsert into ran values (6, null);\r\n");
    EXPECT_EQ(dm->UpdateDatabaseScripts(6), 0);
    EXPECT_EQ(ran(), "");
    EXPECT_EQ(version(), "4");
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("更新报告脚本[5]查询错误,语句:VACUUM; insret into ran values (5, null); 错误原因:", 0), 0u)
        << lines[0];
    EXPECT_FALSE(dm->con_main.in_transaction());
}

TEST_F(ScriptsTest, SectionsBeyondTheTargetWait) {
    write_script(four_sections() + "[5]\r\ninsert into ran values (5, null);\r\n");
    EXPECT_EQ(dm->UpdateDatabaseScripts(4), 1);
    EXPECT_EQ(ran(), "1,2,3,4");
    EXPECT_EQ(dm->UpdateDatabaseScripts(5), 1);
    EXPECT_EQ(ran(), "1,2,3,4,5");
}

TEST_F(ScriptsTest, AMissingTagRunsFromWhereThePreviousBodyBegan) {
    // Section 2 has no tag: its body is the file from its start up to [3],
    // the tag of section 1 included, which no server takes for SQL.
    exec("create table ran(n int, note text)");
    dm->SaveSysOption("RPT", "SQLVERS", "报告打印相关脚本版本号", "报告", "1", "0", "d");
    write_script("[1]create table ran(n int, note text);\r\n[3]insert into ran values (3, null);\r\n");
    EXPECT_EQ(dm->UpdateDatabaseScripts(3), 0);
    EXPECT_EQ(version(), "1");
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("更新报告脚本[2]查询错误,语句:[1]create table ran(n int, note text); 错误原因:", 0), 0u)
        << lines[0];
}

TEST_F(ScriptsTest, LineBreaksOfEveryKind) {
    write_script("[1]\rcreate table ran(n int,\rnote text);\n[2]\ninsert into ran values (2, 'a');\r\n");
    EXPECT_EQ(dm->UpdateDatabaseScripts(2), 1);
    EXPECT_EQ(ran(), "2");
}

TEST_F(ScriptsTest, AVersionThatIsNoNumberCountsAsZero) {
    dm->SaveSysOption("RPT", "SQLVERS", "n", "t", "abc", "0", "d");
    write_script(four_sections());
    EXPECT_EQ(dm->UpdateDatabaseScripts(1), 1);
    EXPECT_EQ(ran(), "1");
}

TEST_F(ScriptsTest, AVersionThatIsNoWholeNumberFailsTheConnect) {
    dm->SaveSysOption("RPT", "SQLVERS", "n", "t", "1.5", "0", "d");
    write_script(four_sections());
    EXPECT_THROW(dm->UpdateDatabaseScripts(4), std::exception);
    EXPECT_EQ(dm->ConnectDatabase(connection_string(), ""), -1);
    EXPECT_FALSE(dm->con_main.connected());
}

}  // namespace
}  // namespace tarvex::test
