/*
 * Checks the T-SQL layer in detail. rewrite_tsql leaves quoted text, bracketed names and comments
 * alone; elsewhere it drops table hints, turns a called isnull into ifnull and drops the N before
 * a literal. parse_proc_call reads a statement that is one procedure call, with or without EXEC,
 * and resolve_proc_args fills that call's ? markers from parameters. A batch is walked statement
 * by statement, with a separate reader for SET NOCOUNT, for calls and for other statements.
 */
#include <gtest/gtest.h>

#include "data/tsql_internal.h"
#include "platform/error.h"

using namespace tarvex::data;
using namespace tarvex::data::detail;

namespace {

struct RewriteCase {
    const char* in;
    const char* out;
};

// A hint goes together with any with before it, so "t with (nolock) where" keeps one space. A bare
// "(nolock)" after a word keeps both spaces around it. "t(nolock)join" becomes "t join", so the
// words stay apart. The with inside "without" is no keyword. A lone (nolock) is dropped wherever
// it stands, while count(nolockx) holds no hint.
TEST(TsqlRewrite, TableOfCases) {
    // isnull counts as called when ( follows it, even after a space; a postfix isnull and myisnull
    // stay. N'..' loses only its N, and 1e5 and 0x1F are numbers.
    const RewriteCase cases[] = {
        // hints
        {"select  *  from vw_Graph (nolock) where 报告单号 =?", "select  *  from vw_Graph  where 报告单号 =?"},
        {"select * from t with (nolock) where a=1", "select * from t where a=1"},
        {"select * from t a WITH(NOLOCK, READPAST)", "select * from t a"},
        {"select * from t(nolock)join u(nolock)on 1", "select * from t join u on 1"},
        {"select * from without(nolock)", "select * from without"},
        {"select * from t (NoLock)", "select * from t "},
        // a parenthesised list that is not a hint stays
        {"select count(nolockx) from t", "select count(nolockx) from t"},
        {"select (nolock) from t", "select  from t"},
        // quoted text, identifiers and comments are untouched
        {"select '(nolock) isnull(a,b)' from t", "select '(nolock) isnull(a,b)' from t"},
        {"select \"isnull(\" from [x (nolock)]", "select \"isnull(\" from [x (nolock)]"},
        {"select 'it''s (nolock)' -- isnull(a,b)\n", "select 'it''s (nolock)' -- isnull(a,b)\n"},
        {"/* (nolock) */ select 1", "/* (nolock) */ select 1"},
        // isnull becomes ifnull when called
        {"set Print_Count = isnull(Print_Count,0) + 1", "set Print_Count = ifnull(Print_Count,0) + 1"},
        {"SELECT  DISTINCT   ISNULL(c.GroupSeq ,0)  AS 分组序号", "SELECT  DISTINCT   IFNULL(c.GroupSeq ,0)  AS 分组序号"},
        {"select isnull (a, isnull(b, (c)))", "select ifnull (a, ifnull(b, (c)))"},
        {"select a from t where a isnull", "select a from t where a isnull"},
        {"select myisnull(a) from t", "select myisnull(a) from t"},
        // Chinese identifiers pass byte for byte
        {"select 结果ID,名称 from vw_result where 报告单号 = ? order by 序号", "select 结果ID,名称 from vw_result where 报告单号 = ? order by 序号"},
        // N'..' literals
        {"select N'中文', n'x' from t", "select '中文', 'x' from t"},
        {"select N from t", "select N from t"},
        // numbers with letters are not words
        {"select 1e5, 0x1F", "select 1e5, 0x1F"},
        {"select getdate()", "select getdate()"},
    };
    for (const auto& c : cases) EXPECT_EQ(rewrite_tsql(c.in), c.out) << c.in;
}

TEST(TsqlProcCall, RecognisesCalls) {
    struct Case {
        const char* sql;
        const char* name;
        bool explicit_exec;
        // A ? argument carries only its marker flag, so the table stands for it with the text "?".
        std::vector<Value> args;  // markers shown as text "?"
    };
    // The name loses a dbo. prefix and its brackets. "@rc =" and "@name =" are dropped, so only
    // the values remain, in order. 'a''b' reads as a'b, and a quote may touch the name.
    // explicit_exec is false when the name opens the statement.
    const Case cases[] = {
        {"EXEC SP_LIS_GETREPORTINFO '1001'", "SP_LIS_GETREPORTINFO", true, {Value::text("1001")}},
        {"EXEC USP_GETREPORT 'RESULT','1001','',''", "USP_GETREPORT", true,
         {Value::text("RESULT"), Value::text("1001"), Value::text(""), Value::text("")}},
        {"EXEC sp_blood_getmatchinfo'M7' ", "sp_blood_getmatchinfo", true, {Value::text("M7")}},
        {"  execute dbo.[SP_X] 12, -3.5, NULL, N'中', 'a''b';", "SP_X", true,
         {Value::integer(12), Value::floating(-3.5), Value(), Value::text("中"), Value::text("a'b")}},
        {" SP_LIS_GETRESULTINFO  ?", "SP_LIS_GETRESULTINFO", false, {Value::text("?")}},
        {"EXEC  SP_KOVEX6_获取报告列表 'PARAM1','PARAM2'", "SP_KOVEX6_获取报告列表", true,
         {Value::text("PARAM1"), Value::text("PARAM2")}},
        {"EXEC @rc = SP_Y @a = 1, @b='x'", "SP_Y", true, {Value::integer(1), Value::text("x")}},
        {"exec SP_Z", "SP_Z", true, {}},
        {"USP_获取报告列表 '<A>1</A>'", "USP_获取报告列表", false, {Value::text("<A>1</A>")}},
    };
    for (const auto& c : cases) {
        auto call = parse_proc_call(c.sql);
        ASSERT_TRUE(call) << c.sql;
        EXPECT_EQ(call->name, c.name) << c.sql;
        EXPECT_EQ(call->explicit_exec, c.explicit_exec) << c.sql;
        ASSERT_EQ(call->args.size(), c.args.size()) << c.sql;
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            if (call->args[i].marker) EXPECT_EQ(c.args[i], Value::text("?")) << c.sql;
            else EXPECT_EQ(call->args[i].value, c.args[i]) << c.sql << " arg " << i;
        }
    }
}

TEST(TsqlProcCall, OrdinaryStatementsAreNotCalls) {
    for (const char* sql : {"select * from t", " update t set a=1", "insert into t values(1)", "delete from t",
                            "with x as (select 1) select * from x", "create table t(a)", "begin", "",
                            "   -- comment only", "(select 1)", "t.a = 1", "name(1)", "pragma user_version"}) {
        EXPECT_FALSE(parse_proc_call(sql)) << sql;
    }
}

TEST(TsqlProcCall, BadExplicitArgumentsFailClearly) {
    // After EXEC the text must be a call, so a malformed one throws instead of reading as no call:
    // an unclosed quote, two arguments without a comma, no name, a parenthesised argument, or an
    // empty quoted or bracketed name.
    for (const char* sql : {"EXEC SP_X 'unterminated", "EXEC SP_X 1 2", "EXEC", "EXEC SP_X (1)", "EXEC \"\"",
                            "EXEC dbo.[] 1"}) {
        EXPECT_THROW(parse_proc_call(sql), tarvex::Error) << sql;
    }
}

// Batches as a server reads them: statements end at ';', or where a call's
// arguments end before the next statement; SET NOCOUNT is a statement of its
// own; a text of several statements is no single call.
TEST(TsqlBatch, StatementsOfABatch) {
    // Each case: the batch and the statements found, "|"-separated; a call
    // is shown as its name and argument count.
    const struct {
        const char* batch;
        const char* statements;
    } cases[] = {
        {"SET NOCOUNT ON; EXEC SP_X ?, 'a;b'", "nocount|SP_X/2"},
        {"set nocount on\nexec SP_X @a = N'x', @b = 2\nset nocount off", "nocount|SP_X/2|nocount"},
        {"SET  NOCOUNT  OFF select 1; select 'x;y' -- a;b\n", "nocount|select 1|select 'x;y' -- a;b\n"},
        {"EXEC SP_X 1 select 2", "SP_X/1|select 2"},
        {"EXECUTE SP_X;EXEC SP_Y 'a' EXEC SP_Z", "SP_X/0|SP_Y/1|SP_Z/0"},
        {";; /* c */ select 1 ;", "select 1 "},
        {"set nocount maybe", "set nocount maybe"},
        {"SET NOCOUNTON", "SET NOCOUNTON"},
    };
    using namespace tarvex::data::detail;
    for (const auto& c : cases) {
        const std::string_view s = c.batch;
        std::string found;
        for (std::size_t at = next_statement(s, 0); at < s.size(); at = next_statement(s, at)) {
            std::string one;
            // Gives the end of SET NOCOUNT followed by ON or OFF, and npos otherwise, so "SET
            // NOCOUNTON" and "set nocount maybe" fall through as plain statements.
            std::size_t end = nocount_end(s, at);
            if (end != std::string_view::npos) {
                one = "nocount";
            } else if (starts_with_exec(s, at)) {
                // Sets end through its third argument, at the point where the call's arguments
                // stop: "EXEC SP_X 1 select 2" ends before select.
                const ProcCall call = parse_batch_call(s, at, end);
                one = call.name + "/" + std::to_string(call.args.size());
            } else {
                // Stops at a ; outside quotes and comments, so "select 'x;y' -- a;b" stays whole.
                end = statement_end(s, at);
                one = std::string(s.substr(at, end - at));
            }
            // Each step must move forward, or the walk would never end.
            ASSERT_GT(end, at) << c.batch;
            found += (found.empty() ? "" : "|") + one;
            at = end;
        }
        EXPECT_EQ(found, c.statements) << c.batch;
    }
    // Text holding more than one statement is never a single call, even when the rest is only SET
    // NOCOUNT.
    for (const char* batch : {"SET NOCOUNT ON; EXEC SP_X 1", "EXEC SP_X 1; select 2", "EXEC SP_X 1 select 2",
                              "exec SP_X 'a'\nset nocount off"})
        EXPECT_FALSE(parse_proc_call(batch)) << batch;
    // A call alone, with a ';' or a comment after it, is still one call.
    for (const char* call : {"EXEC SP_X 1;", "EXEC SP_X 1; -- done", "EXEC SP_X 'a;b' ;;"})
        EXPECT_TRUE(parse_proc_call(call)) << call;
    std::size_t end = 0;
    // Both batches fail inside the call: on two arguments without a comma, and on EXEC with no
    // name.
    EXPECT_THROW(parse_batch_call("EXEC SP_X 1 2; select 1", 0, end), tarvex::Error);
    EXPECT_THROW(parse_batch_call("EXEC ; select 1", 0, end), tarvex::Error);
}

TEST(TsqlProcCall, MarkersTakeParametersInOrder) {
    auto call = parse_proc_call("EXEC SP_X ?, 'lit', ?");
    ASSERT_TRUE(call);
    // Markers take parameters left to right and skip literals: the first ? takes 1, 'lit' stays,
    // and the second ? takes "b". One parameter for two markers throws.
    auto values = resolve_proc_args(*call, {Value::integer(1), Value::text("b")});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], Value::integer(1));
    EXPECT_EQ(values[1], Value::text("lit"));
    EXPECT_EQ(values[2], Value::text("b"));
    EXPECT_THROW(resolve_proc_args(*call, {Value::integer(1)}), tarvex::Error);
}

}  // namespace
