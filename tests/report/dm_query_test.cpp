// The query helpers: the probe and the one reopen, the failure lines of the
// print log, and the print log's folder and rotation.
#include <gtest/gtest.h>

#include "dm_fixture.h"

namespace tarvex::test {
namespace {

class QueryHelperTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connect();
    }
    //! Takes the database away (and the folder that holds it) so that the
    //! connection can be neither used nor opened again.
    void lose_database() {
        dm->con_main.close();
        std::filesystem::rename(dir / "db", dir / "away");
    }
    void bring_database_back() { std::filesystem::rename(dir / "away", dir / "db"); }
};

TEST_F(QueryHelperTest, OpenSqlAnswersTheRecordCountAndLeavesTheRowsOpen) {
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "取参数", "select optioncode from secoption where sysno = 'LIS'"), 4);
    EXPECT_TRUE(dm->aq_temp1.active());
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "取参数", "select * from secoption where 1 = 0"), 0);
    EXPECT_TRUE(dm->aq_temp1.active());
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "取参数", "select optionvalue from secoption where sysno = :s and optioncode = :c",
                          {{"s", data::Value::text("RPT")}, {"c", data::Value::text("SQLVERS")}}),
              1);
    EXPECT_EQ(dm->aq_temp1.field("optionvalue").to_text(), "4");
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(QueryHelperTest, AStatementErrorIsOneLineWithLabelStatementAndMessage) {
    const std::string sql = "select * from no_such_table";
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "报告列表", sql), -1);
    EXPECT_FALSE(dm->aq_temp1.active());
    EXPECT_EQ(dm->ExecSql(dm->aq_temp1, "写入", "update no_such_table set a = 1"), -1);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("报告列表查询错误,语句:" + sql + " 错误原因:", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("no_such_table", sql.size() + 20), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("写入查询错误,语句:update no_such_table set a = 1 错误原因:", 0), 0u) << lines[1];
}

TEST_F(QueryHelperTest, AFailingStatementOfAMegabyteMakesAShortLine) {
    const std::string sql = "select * from no_such_table where a = '" + std::string(1 << 20, 'x') + "'";
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "报告列表", sql), -1);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].size(), 5000u);
    EXPECT_EQ(lines[0].rfind("报告列表查询错误,语句:select * from no_such_table", 0), 0u);
    EXPECT_NE(lines[0].find("此处略去"), std::string::npos);
    EXPECT_NE(lines[0].find("no such table"), std::string::npos);  // the reason, at the end
}

TEST_F(QueryHelperTest, ExecSqlRunsABatch) {
    EXPECT_EQ(dm->ExecSql(dm->aq_temp1, "建表", "create table t(a int); insert into t values (1); insert into t values (2)"), 0);
    EXPECT_EQ(scalar("select count(*) from t"), "2");
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(QueryHelperTest, AClosedConnectionIsReopenedWithoutALogLine) {
    dm->con_main.close();
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "取参数", "select * from secoption where sysno = 'RPT'"), 1);
    dm->con_main.close();
    EXPECT_EQ(dm->ExecSql(dm->aq_temp1, "写入", "update syscode set remark = 'x' where codeno = 'company'"), 0);
    EXPECT_EQ(scalar("select remark from syscode where codeno = 'company'"), "x");
    EXPECT_TRUE(dm->con_main.connected());
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(QueryHelperTest, ALostConnectionThatComesBackServesTheNextStatement) {
    // Earlier rows of the query stay when the probe and the reopen fail.
    ASSERT_EQ(dm->OpenSql(dm->aq_temp1, "取参数", "select * from secoption where sysno = 'RPT'"), 1);
    lose_database();
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "报告列表", "select * from secoption"), 0);
    EXPECT_TRUE(dm->aq_temp1.active());
    EXPECT_EQ(dm->aq_temp1.record_count(), 1);
    EXPECT_EQ(dm->ExecSql(dm->aq_temp1, "写入", "delete from secoption"), -1);
    EXPECT_EQ(dm->CheckConnection(), -1);
    auto lines = log_lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("数据库连接失败!错误信息 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "报告列表数据库连接失败!");
    EXPECT_EQ(lines[2].rfind("数据库连接失败!错误信息 ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "写入数据库连接失败!");
    EXPECT_EQ(lines[4].rfind("数据库连接失败!错误信息 ", 0), 0u) << lines[4];

    bring_database_back();
    const int options = std::stoi(scalar("select count(*) from secoption"));
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "报告列表", "select * from secoption"), options);
    EXPECT_EQ(dm->CheckConnection(), 0);
    EXPECT_EQ(dm->aq_temp.record_count(), 1);  // the probe's own row
    EXPECT_EQ(log_lines().size(), 5u);
    // Nothing ran while the database was away.
    EXPECT_GT(options, 4);
}

TEST_F(QueryHelperTest, OpenQueryWithParamTakesTheFirstParameter) {
    EXPECT_EQ(dm->OpenQueryWithParam(dm->aq_sign1, "0101"), 1);
    EXPECT_EQ(dm->aq_sign1.field("签名").is_null(), false);
    EXPECT_EQ(dm->OpenQueryWithParam(dm->aq_sign1, "nobody"), 0);
    EXPECT_TRUE(dm->aq_sign1.active());
    // A blank value opens nothing and leaves the query closed.
    EXPECT_EQ(dm->OpenQueryWithParam(dm->aq_sign1, "  "), 0);
    EXPECT_FALSE(dm->aq_sign1.active());
    // A query without parameters opens unchanged.
    EXPECT_EQ(dm->OpenQueryWithParam(dm->aq_report, "x"), std::stoi(scalar("select count(*) from Lab_RptStyle")));
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(QueryHelperTest, OpenQueryWithParamFailureLine) {
    exec("drop table SECUSER");
    EXPECT_EQ(dm->OpenQueryWithParam(dm->aq_sign1, "0101"), -1);
    EXPECT_FALSE(dm->aq_sign1.active());
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("使用关键字0101打开数据集aq_sign1失败!错误信息 ", 0), 0u) << lines[0];
    const std::string tail = ", 原始查询语句:" + dm->aq_sign1.sql();
    EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail);
}

class PrintLogTest : public DataModuleTest {};

TEST_F(PrintLogTest, WithoutAHostFolderTheLogGoesToTheDefaultFolder) {
    dm->HostDir = "  ";
    std::filesystem::create_directories(root_dir + "/orvanelog");
    EXPECT_EQ(dm->WritePrintLog("第一行"), 0);
    EXPECT_EQ(dm->HostDir, "c:\\orvanelog\\");
    EXPECT_EQ(log_texts(root_dir + "/orvanelog/打印日志.LOG"), std::vector<std::string>{"第一行"});
}

TEST_F(PrintLogTest, ALineThatCannotBeWrittenIsDropped) {
    dm->HostDir.clear();
    EXPECT_EQ(dm->WritePrintLog("lost"), 0);
    EXPECT_EQ(dm->HostDir, "c:\\orvanelog\\");
    EXPECT_FALSE(std::filesystem::exists(root_dir + "/orvanelog"));
}

TEST_F(PrintLogTest, LinesAreStampedAndWrittenInTheCodePage) {
    dm->WritePrintLog("报告抬头");
    const std::string bytes = read_file(log_path());
    EXPECT_EQ(bytes.rfind(platform::from_utf8("记录时间:"), 0), 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 10), platform::from_utf8("报告抬头") + "\r\n");
}

TEST_F(PrintLogTest, RotatesAboveThreeMillionBytes) {
    const std::string path = log_path();
    write_file(path, std::string(3000000, 'x'));
    dm->WritePrintLog("a");
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
    EXPECT_GT(std::filesystem::file_size(path), 3000000u);

    write_file(path + ".bak", "older");
    dm->WritePrintLog("b");
    EXPECT_GT(std::filesystem::file_size(path + ".bak"), 3000000u);
    EXPECT_EQ(read_file(path + ".bak").substr(0, 5), "xxxxx");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace tarvex::test
