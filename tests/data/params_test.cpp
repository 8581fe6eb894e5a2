/*
 * Checks parse_named_params and Query's use of it: each :name outside quotes, brackets and
 * comments becomes a ? marker, and its name is listed in order.
 */
#include <gtest/gtest.h>

#include "data/query.h"
#include "platform/error.h"

using namespace tarvex::data;

namespace {

TEST(NamedParams, TableOfCases) {
    struct Case {
        const char* in;
        const char* out;
        std::vector<std::string> names;
    };
    // A :: cast, a trailing bare colon and any colon inside quotes or comments stay as written; :p
    // and :P are listed as two names.
    const Case cases[] = {
        {"select * from vw_result where 报告单号 =:id order by 序号", "select * from vw_result where 报告单号 =? order by 序号", {"id"}},
        {"where sysno =:sys  and optioncode =:code", "where sysno =?  and optioncode =?", {"sys", "code"}},
        {"where rptunitid = :rptid", "where rptunitid = ?", {"rptid"}},
        {"A.reportid=:as_id", "A.reportid=?", {"as_id"}},
        {"select '12:30', ':x' from t where a=:a", "select '12:30', ':x' from t where a=?", {"a"}},
        {"select 'it''s :no' , :yes", "select 'it''s :no' , ?", {"yes"}},
        {"select a::text from t", "select a::text from t", {}},
        {"select \":q\", [b:c] from t -- :c\n where d = :d /* :e */", "select \":q\", [b:c] from t -- :c\n where d = ? /* :e */", {"d"}},
        {"where a = :p and b = :P", "where a = ? and b = ?", {"p", "P"}},
        {"where 名称 = :名称", "where 名称 = ?", {"名称"}},
        {"select 1 :", "select 1 :", {}},
    };
    for (const auto& c : cases) {
        ParsedSql p = parse_named_params(c.in);
        EXPECT_EQ(p.text, c.out) << c.in;
        EXPECT_EQ(p.names, c.names) << c.in;
    }
}

TEST(NamedParams, ParsingOffSendsTextUnchanged) {
    Query q("aq_custom1");
    q.set_param_check(false);
    q.set_sql("select ':a' , '12:30' from t where x = :id");
    // With checking off, no parameter is counted. Switching it on finds only :id, since the quoted
    // colons are skipped.
    EXPECT_EQ(q.param_count(), 0);
    q.set_param_check(true);
    EXPECT_EQ(q.param_count(), 1);
}

TEST(NamedParams, RepeatedNameIsOneParameter) {
    Query q("aq_x");
    q.set_sql("select * from t where a = :id or b = :ID");
    // Two slots remain, yet names that differ only in letter case share a value: setting slot 0
    // also sets slot 1. An unknown name throws.
    ASSERT_EQ(q.param_count(), 2);
    q.set_param(0, Value::integer(7));
    EXPECT_EQ(q.params()[1].value, Value::integer(7));
    EXPECT_THROW(q.set_param("nope", Value()), tarvex::Error);
}

}  // namespace
