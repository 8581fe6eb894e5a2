// The query helpers: the probe and the one reopen, the failure lines of the
// print log, and the print log's folder and rotation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "dm_fixture.h"

namespace tarvex::test {
namespace {

// Each test starts with the module connected to the fixture's database.
class QueryHelperTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connect();
    }
    //! Takes the database away (and the folder that holds it) so that the
    //! connection can be neither used nor opened again.
    void lose_database() {
        // The connection is closed before the folder moves, so the next statement must reopen it,
        // and the reopen fails because the path is gone.
        dm->con_main.close();
        std::filesystem::rename(dir / "db", dir / "away");
    }
    // Puts the folder back under its old name so a reopen finds the same database file.
    void bring_database_back() { std::filesystem::rename(dir / "away", dir / "db"); }
};

TEST_F(QueryHelperTest, OpenSqlAnswersTheRecordCountAndLeavesTheRowsOpen) {
    // OpenSql answers the record count, here the four LIS rows of the fixture's database.
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "取参数", "select optioncode from secoption where sysno = 'LIS'"), 4);
    EXPECT_TRUE(dm->aq_temp1.active());
    // A statement with no rows answers 0 and still leaves the query open.
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "取参数", "select * from secoption where 1 = 0"), 0);
    EXPECT_TRUE(dm->aq_temp1.active());
    // Named parameters are passed as name and value pairs and bound to :s and :c.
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
    // The line starts with the label, the query-error text, the whole statement and then the
    // reason text.
    EXPECT_EQ(lines[0].rfind("报告列表查询错误,语句:" + sql + " 错误原因:", 0), 0u) << lines[0];
    // The search starts beyond the echoed statement, so it finds the table name inside the reason
    // part of the line.
    EXPECT_NE(lines[0].find("no_such_table", sql.size() + 20), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("写入查询错误,语句:update no_such_table set a = 1 错误原因:", 0), 0u) << lines[1];
}

TEST_F(QueryHelperTest, AFailingStatementOfAMegabyteMakesAShortLine) {
    const std::string sql = "select * from no_such_table where a = '" + std::string(1 << 20, 'x') + "'";
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "报告列表", sql), -1);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    // The million-byte statement is cut down with an elision marker, while its start and the
    // reason at the end of the line remain.
    EXPECT_LT(lines[0].size(), 5000u);
    EXPECT_EQ(lines[0].rfind("报告列表查询错误,语句:select * from no_such_table", 0), 0u);
    EXPECT_NE(lines[0].find("此处略去"), std::string::npos);
    EXPECT_NE(lines[0].find("no such table"), std::string::npos);  // the reason, at the end
}

TEST_F(QueryHelperTest, ExecSqlRunsABatch) {
    // ExecSql runs several semicolon-separated statements as one batch and answers 0.
    EXPECT_EQ(dm->ExecSql(dm->aq_temp1, "建表", "create table t(a int); insert into t values (1); insert into t values (2)"), 0);
    EXPECT_EQ(scalar("select count(*) from t"), "2");
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(QueryHelperTest, AClosedConnectionIsReopenedWithoutALogLine) {
    // A closed connection is reopened by the helper before the statement, silently: the answers
    // are normal and no log line appears.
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
    // CheckConnection is the probe on its own and answers -1 while the database is away.
    EXPECT_EQ(dm->CheckConnection(), -1);
    auto lines = log_lines();
    // Each helper writes the probe's connection-failure line followed by its own label line, and
    // CheckConnection adds only the probe line: 2 + 2 + 1 = 5.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("数据库连接失败!错误信息 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "报告列表数据库连接失败!");
    EXPECT_EQ(lines[2].rfind("数据库连接失败!错误信息 ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "写入数据库连接失败!");
    EXPECT_EQ(lines[4].rfind("数据库连接失败!错误信息 ", 0), 0u) << lines[4];

    bring_database_back();
    // The count is read through the fixture's own connection, not through the module.
    const int options = std::stoi(scalar("select count(*) from secoption"));
    EXPECT_EQ(dm->OpenSql(dm->aq_temp1, "报告列表", "select * from secoption"), options);
    EXPECT_EQ(dm->CheckConnection(), 0);
    // The probe leaves its own one-row result open in aq_temp.
    EXPECT_EQ(dm->aq_temp.record_count(), 1);  // the probe's own row
    EXPECT_EQ(log_lines().size(), 5u);
    // Nothing ran while the database was away.
    EXPECT_GT(options, 4);
}

TEST_F(QueryHelperTest, OpenQueryWithParamTakesTheFirstParameter) {
    // The value is bound to the first parameter of aq_sign1's own statement; one user matches it
    // and the signature field is not null.
    EXPECT_EQ(dm->OpenQueryWithParam(dm->aq_sign1, "0101"), 1);
    EXPECT_EQ(dm->aq_sign1.field("签名").is_null(), false);
    // A value that matches nobody answers 0 and leaves the query open.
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
    // With SECUSER dropped the open fails: -1, the query closed, and one line naming the key and
    // the dataset, then the reason, ending with the query's original statement.
    EXPECT_EQ(dm->OpenQueryWithParam(dm->aq_sign1, "0101"), -1);
    EXPECT_FALSE(dm->aq_sign1.active());
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("使用关键字0101打开数据集aq_sign1失败!错误信息 ", 0), 0u) << lines[0];
    const std::string tail = ", 原始查询语句:" + dm->aq_sign1.sql();
    EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail);
}

// No connect here: these tests use only WritePrintLog.
class PrintLogTest : public DataModuleTest {};

TEST_F(PrintLogTest, WithoutAHostFolderTheLogGoesToTheDefaultFolder) {
    // A blank host folder is replaced by the default folder, stored in backslash form; the line
    // lands in the file only because the folder was created under root_dir first.
    inside(*dm).session.HostDir = "  ";
    std::filesystem::create_directories(root_dir + "/orvanelog");
    EXPECT_EQ(dm->WritePrintLog("第一行"), 0);
    EXPECT_EQ(inside(*dm).session.HostDir, "c:\\orvanelog\\");
    EXPECT_EQ(log_texts(root_dir + "/orvanelog/打印日志.LOG"), std::vector<std::string>{"第一行"});
}

TEST_F(PrintLogTest, ALineThatCannotBeWrittenIsDropped) {
    inside(*dm).session.HostDir.clear();
    // When the folder does not exist the line is dropped, WritePrintLog still answers 0, and the
    // folder is not created.
    EXPECT_EQ(dm->WritePrintLog("lost"), 0);
    EXPECT_EQ(inside(*dm).session.HostDir, "c:\\orvanelog\\");
    EXPECT_FALSE(std::filesystem::exists(root_dir + "/orvanelog"));
}

TEST_F(PrintLogTest, LinesAreStampedAndWrittenInTheCodePage) {
    dm->WritePrintLog("报告抬头");
    const std::string bytes = read_file(log_path());
    // The file is written in the code page, so the expected texts are converted with from_utf8:
    // each line starts with the time-stamp label and ends with CR LF.
    EXPECT_EQ(bytes.rfind(platform::from_utf8("记录时间:"), 0), 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 10), platform::from_utf8("报告抬头") + "\r\n");
}

TEST_F(PrintLogTest, RotatesAboveThreeMillionBytes) {
    const std::string path = log_path();
    // A file of exactly 3,000,000 bytes is not above the limit, so the line is appended and the
    // file grows past it.
    write_file(path, std::string(3000000, 'x'));
    dm->WritePrintLog("a");
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
    EXPECT_GT(std::filesystem::file_size(path), 3000000u);

    // The next write finds the file above the limit: it replaces the older .bak with the full log
    // and writes its line to a new, empty log.
    write_file(path + ".bak", "older");
    dm->WritePrintLog("b");
    EXPECT_GT(std::filesystem::file_size(path + ".bak"), 3000000u);
    EXPECT_EQ(read_file(path + ".bak").substr(0, 5), "xxxxx");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"b"});
}

TEST_F(PrintLogTest, ProcessesWritingAcrossTheRotationLoseNoLine) {
    // Eight processes write one host folder's log while it passes the limit:
    // every line is then in the log or its .bak, once and whole. The crossing
    // is played several times, as two rotations at once are a matter of luck.
    constexpr int kProcesses = 8, kLines = 150, kRounds = 6;
    const std::string path = log_path();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".bak");
        std::string filler;
        int filler_lines = 0;
        while (filler.size() < 3000000 - 200) filler += "filler " + std::to_string(filler_lines++) + "\r\n";
        write_file(path, filler);

        // The pipe is a start gate: every child blocks in read until the parent has closed its
        // write end.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            // Each child is a copy of this process, module included, and writes through its own
            // copy.
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(start[1]);
                char go;
                (void)!::read(start[0], &go, 1);  // all start together
                // Each child writes 150 numbered lines and then leaves with _exit, which skips the
                // test framework's exit work in the copy.
                for (int i = 0; i < kLines; ++i)
                    dm->WritePrintLog("进程" + std::to_string(p) + "行" + std::to_string(i));
                ::_exit(0);
            }
            children.push_back(pid);
        }
        ::close(start[0]);
        ::close(start[1]);  // end of file: go
        // Every child must be reaped and must have exited with status 0.
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        ASSERT_TRUE(std::filesystem::exists(path + ".bak"));
        const std::string bak = read_file(path + ".bak");
        // The .bak must begin with the whole filler: it is the file the first rotation moved, and
        // a second rotation would have replaced it.
        EXPECT_TRUE(bak.compare(0, filler.size(), filler) == 0) << "the older lines are gone";
        std::map<std::string, int> seen;
        // Counts every line of the current log by its text.
        for (const std::string& text : log_texts(path)) ++seen[text];
        // What follows the filler in the .bak are the children's lines written before the
        // rotation, turned back into UTF-8; min keeps substr in range for a short .bak.
        const std::string written = platform::to_utf8(bak.substr(std::min(filler.size(), bak.size())));
        for (std::size_t at = 0; at < written.size();) {
            std::size_t end = written.find("\r\n", at);
            if (end == std::string::npos) end = written.size();
            const std::string line = written.substr(at, end - at);
            // Skips the CR LF; on the last line end equals the size, so at passes it and the loop
            // stops.
            at = end + 2;
            EXPECT_EQ(line.rfind("记录时间:", 0), 0u) << line;
            // The text after the first double space is the written message; a line without one is
            // counted whole, so it shows up as an extra entry.
            const std::size_t stamp = line.find("  ");
            ++seen[stamp == std::string::npos ? line : line.substr(stamp + 2)];
        }
        // Each expected line must be seen exactly once: zero means lost, more than one means
        // doubled.
        int lost = 0, doubled = 0;
        for (int p = 0; p < kProcesses; ++p)
            for (int i = 0; i < kLines; ++i) {
                const int n = seen["进程" + std::to_string(p) + "行" + std::to_string(i)];
                lost += n == 0;
                doubled += n > 1;
            }
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(doubled, 0);
        // The map holds only the expected texts, so no stray or torn line was counted.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * kLines));
        // Later rounds are skipped once one round has failed.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace tarvex::test
