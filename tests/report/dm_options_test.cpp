// System options and object options, read at every use; values from outside
// are bound, never pasted into the statements.
#include <gtest/gtest.h>

#include "dm_fixture.h"

namespace tarvex::test {
namespace {

class OptionsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connect();
    }
    // Joins six columns of one secoption row with '|' so a test can compare a whole row in one
    // string; a null optionvalue shows as '<null>', and sys and code are bound, not pasted.
    std::string row(const std::string& sys, const std::string& code) {
        return scalar(
            "select optionname || '|' || optiontype || '|' || ifnull(optionvalue, '<null>') || '|' || "
            "defaultvalue || '|' || description || '|' || securityflag from secoption "
            "where sysno = :sys and optioncode = :code",
            {data::Value::text(sys), data::Value::text(code)});
    }
    // Counts rows with this code under every sysno, so a second row created under any system shows
    // as a count above 1.
    std::string count(const std::string& code) {
        return scalar("select count(*) from secoption where optioncode = :code", {data::Value::text(code)});
    }
};

TEST_F(OptionsTest, GetSysOption) {
    // A known option gives its stored text, while a code with no row gives the marker "NULLVALUE"
    // rather than an empty string.
    EXPECT_EQ(dm->GetSysOption("RPT", "SQLVERS"), "4");
    EXPECT_EQ(dm->GetSysOption("LIS", "NO_SUCH_OPTION"), "NULLVALUE");
    exec("update secoption set optionvalue = null where optioncode = 'RPTPICScaleX'");
    EXPECT_EQ(dm->GetSysOption("LIS", "RPTPICScaleX"), "");
    // A quote in a code is data, not SQL.
    EXPECT_EQ(dm->GetSysOption("LIS", "x' or '1'='1"), "NULLVALUE");
    // None of these look-ups failed, so none wrote a line to the print log.
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(OptionsTest, GetSysOptionOrDefaultCreatesTheRowOnce) {
    EXPECT_EQ(dm->GetSysOptionOrDefault("LIS", "NEWOPT", "新参数", "7"), "7");
    EXPECT_EQ(row("LIS", "NEWOPT"), "新参数|全局|7|7|新参数|U");
    EXPECT_EQ(count("NEWOPT"), "1");
    // Once the stored value differs, the same call answers the stored value, does not overwrite it
    // with the default and adds no row.
    exec("update secoption set optionvalue = '8' where optioncode = 'NEWOPT'");
    EXPECT_EQ(dm->GetSysOptionOrDefault("LIS", "NEWOPT", "新参数", "7"), "8");
    EXPECT_EQ(count("NEWOPT"), "1");
    // The helper leaves aq_sysopt closed after reading.
    EXPECT_FALSE(dm->aq_sysopt.active());
}

TEST_F(OptionsTest, AnEmptyStoredValueIsNotReplacedByTheDefault) {
    exec("update secoption set optionvalue = '' where optioncode = 'SUBREPORTNOUSEGROU'");
    // An empty stored value counts as present: only a missing row brings the default in.
    EXPECT_EQ(dm->GetSysOptionOrDefault("LIS", "SUBREPORTNOUSEGROU", "x", "0"), "");
}

TEST_F(OptionsTest, SaveSysOptionOverwritesEveryColumn) {
    exec("update secoption set securityflag = 'S' where optioncode = 'RPTPICScaleX'");
    EXPECT_EQ(dm->SaveSysOption("LIS", "RPTPICScaleX", "名", "类", "3", "1", "说明"), "");
    EXPECT_EQ(row("LIS", "RPTPICScaleX"), "名|类|3|1|说明|U");
    // The existing row is updated in place, not joined by a second one.
    EXPECT_EQ(count("RPTPICScaleX"), "1");
    EXPECT_FALSE(dm->aq_temp.active());
    // Quotes travel as data.
    EXPECT_EQ(dm->SaveSysOption("LIS", "Q'T", "it's", "t", "v'1", "d", "e"), "");
    EXPECT_EQ(row("LIS", "Q'T"), "it's|t|v'1|d|e|U");
}

TEST_F(OptionsTest, SaveSysOptionWithoutTheTableFailsAndCreatesNothing) {
    // With the table renamed the statement fails; SaveSysOption throws instead of answering, and
    // writes exactly one log line that begins with the parameter-query error text.
    exec("alter table secoption rename to secoption_old");
    EXPECT_THROW(dm->SaveSysOption("LIS", "X", "n", "t", "v", "d", "e"), std::exception);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("获取参数查询错误,语句:", 0), 0u) << lines[0];
}

TEST_F(OptionsTest, GetUnitOption) {
    // Unit options are keyed by object id, object type and option code; the second row stores a
    // null value.
    exec("insert into lab_option (objectid, objecttype, optioncode, optionvalue) values "
         "('901', 'RU', 'RPTSTYLEID', '12'), ('901', 'RU', 'EMPTY', null)");
    EXPECT_EQ(dm->GetUnitOption("901", "RPTSTYLEID", "RU"), "12");
    EXPECT_EQ(dm->GetUnitOption("901", "EMPTY", "RU"), "");
    EXPECT_EQ(dm->GetUnitOption("901", "rptdivbygroup", "RU"), "");
    // The quoted object id is bound as one value and matches no row.
    EXPECT_EQ(dm->GetUnitOption("901' or '1'='1", "RPTSTYLEID", "RU"), "");
}

TEST_F(OptionsTest, ADatabaseErrorReachesTheCaller) {
    exec("drop table lab_option");
    // A missing table is not turned into an empty answer; the exception reaches the test.
    EXPECT_THROW(dm->GetUnitOption("1", "RPTSTYLEID", "RU"), std::exception);
}

}  // namespace
}  // namespace tarvex::test

namespace tarvex::test {
namespace {

// Inside one job each option is read once: a change made while the job runs
// reaches the next job, never half of this one. Outside a job every look-up
// reads the database.
TEST_F(OptionsTest, AJobReadsEachOptionOnce) {
    exec("insert into lab_option (objectid, objecttype, optioncode, optionvalue) values ('77', 'RU', 'rptdivbygroup', '1')");
    {
        // The scope object starts caching option reads on this module; its destructor at the
        // closing brace ends the job.
        report::Tdmd_main::JobOptionsScope job(*dm);
        // These first reads fill the cache, including the not-found marker and the default that
        // GetSysOptionOrDefault created.
        EXPECT_EQ(dm->GetUnitOption("77", "rptdivbygroup", "RU"), "1");
        EXPECT_EQ(dm->GetSysOption("RPT", "SQLVERS"), "4");
        EXPECT_EQ(dm->GetSysOption("LIS", "NO_SUCH_OPTION"), "NULLVALUE");
        EXPECT_EQ(dm->GetSysOptionOrDefault("LIS", "NEWOPT", "新参数", "7"), "7");
        // All three stored values change while the job is still open.
        exec("update lab_option set optionvalue = '0' where objectid = '77'");
        exec("update secoption set optionvalue = '5' where optioncode = 'SQLVERS'");
        exec("update secoption set optionvalue = '8' where optioncode = 'NEWOPT'");
        {
            report::Tdmd_main::JobOptionsScope inner(*dm);  // a job started by a job
            EXPECT_EQ(dm->GetUnitOption("77", "rptdivbygroup", "RU"), "1");
        }
        // Leaving the inner scope does not end the outer job; cached values still answer.
        EXPECT_EQ(dm->GetSysOption("RPT", "SQLVERS"), "4");
        EXPECT_EQ(dm->GetSysOptionOrDefault("LIS", "NEWOPT", "新参数", "7"), "7");
        // Another object, another type: their own rows.
        EXPECT_EQ(dm->GetUnitOption("77", "rptdivbygroup", "XX"), "");
        EXPECT_EQ(dm->GetUnitOption("78", "rptdivbygroup", "RU"), "");
        // Repeating GetSysOptionOrDefault inside the job created no second row.
        EXPECT_EQ(count("NEWOPT"), "1");
    }
    EXPECT_EQ(dm->GetUnitOption("77", "rptdivbygroup", "RU"), "0");
    EXPECT_EQ(dm->GetSysOption("RPT", "SQLVERS"), "5");
    EXPECT_EQ(dm->GetSysOptionOrDefault("LIS", "NEWOPT", "新参数", "7"), "8");
    exec("update secoption set optionvalue = '9' where optioncode = 'NEWOPT'");
    // Outside a job even a change made just before is seen at once.
    EXPECT_EQ(dm->GetSysOption("LIS", "NEWOPT"), "9");
}

}  // namespace
}  // namespace tarvex::test
