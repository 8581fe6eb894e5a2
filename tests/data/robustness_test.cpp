// The parsers of this layer take text from hosts and templates: whatever the
// text, they answer or fail with tarvex::Error, never anything worse.
#include <gtest/gtest.h>

#include <random>

#include "data/connection.h"
#include "data/filter.h"
#include "data/query.h"
#include "data/tsql_internal.h"
#include "platform/error.h"

using namespace tarvex::data;

namespace {

// Joins 0 to 14 pieces picked uniformly from a fixed list of quotes, comment marks, T-SQL words
// and connection-string keys.
std::string random_text(std::mt19937& rng) {
    static const std::vector<std::string> pieces = {
        "'", "''", "\"", "[", "]", "(", ")", ",", ";", ":", "::", "?", "=", "<>", "<", ">", "-", "--", "/*", "*/",
        " ", "\n", "EXEC ", "exec", "isnull", "(nolock)", "with", "N'", "1", "2.5", "-3", "e", "a", "名称", "AND ",
        "and", "select", "@p", "=", "Provider", "SQLite", "Data Source", "\\", "{", "}", "\xff", "\xe4\xb8"};
    std::uniform_int_distribution<std::size_t> len(0, 14), pick(0, pieces.size() - 1);
    std::string s;
    for (std::size_t n = len(rng); n > 0; --n) s += pieces[pick(rng)];
    return s;
}

template <typename F>
void only_clean_errors(const std::string& input, F&& f) {
    // tarvex::Error is caught before std::exception, so it passes even where it is also a
    // std::exception. Any other standard exception is recorded together with its input.
    try {
        f();
    } catch (const tarvex::Error&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected exception " << e.what() << " for input [" << input << "]";
    }
}

TEST(Robustness, ParsersAnswerOrFailCleanlyOnAnyText) {
    // A fixed seed draws the same 20000 inputs on every run, so a failure reproduces.
    std::mt19937 rng(20240501);
    for (int i = 0; i < 20000; ++i) {
        const std::string s = random_text(rng);
        std::string rewritten = detail::rewrite_tsql(s);
        EXPECT_LE(rewritten.size(), s.size() + 1) << s;
        only_clean_errors(s, [&] {
            // Arguments are resolved only for text that reads as a call, and with a single
            // parameter. Any failure, such as a call with more markers than that, must be a
            // tarvex::Error.
            if (auto call = detail::parse_proc_call(s)) detail::resolve_proc_args(*call, {Value::integer(1)});
        });
        only_clean_errors(s, [&] { Filter::parse(s); });
        only_clean_errors(s, [&] { parse_connection_string(s); });
        // a masked string never shows a password value
        if (s.find("Password=x9") == std::string::npos) {
            // Appending a password must never leave its value visible in the masked text, whatever
            // comes before it.
            EXPECT_EQ(mask_connection_string(s + ";Password=x9").find("x9"), std::string::npos) << s;
        }
        ParsedSql p = parse_named_params(s);
        // every parameter became exactly one marker
        std::size_t markers_in = 0, markers_out = 0;
        for (char c : s) markers_in += c == '?';
        for (char c : p.text) markers_out += c == '?';
        // Markers already in the input are kept, and each name adds one: "? :a" gives "? ?", which
        // is one marker in plus one name.
        EXPECT_EQ(markers_out, markers_in + p.names.size()) << s;
    }
}

}  // namespace
