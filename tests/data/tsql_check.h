#pragma once
// What the T-SQL rewriter and the procedure-call reader must hold for any
// statement text, shared by the fuzz target (fuzz/tsql_fuzz.cpp) and the
// replay of its saved inputs. Input: the statement text itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tsql_internal.h"
#include "platform/error.h"

namespace tarvex::test {

inline std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Returns an empty text when every property holds, else what went wrong.
inline std::string check_tsql(const std::uint8_t* data, std::size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    const std::string rewritten = data::detail::rewrite_tsql(sql);
    // Every rewrite drops bytes or keeps the count (isnull -> ifnull).
    if (rewritten.size() > sql.size()) return "the rewrite grew the statement";
    // A text with nothing to rewrite passes byte for byte.
    const std::string low = lower_ascii(sql);
    if (low.find('(') == std::string::npos && low.find("isnull") == std::string::npos &&
        low.find("n'") == std::string::npos && rewritten != sql)
        return "a statement without hints, isnull or N'' text was changed";

    // A batch is read statement by statement, each step moving on.
    for (std::size_t at = data::detail::next_statement(sql, 0); at < sql.size();
         at = data::detail::next_statement(sql, at)) {
        std::size_t end = data::detail::nocount_end(sql, at);
        if (end == std::string_view::npos) {
            if (data::detail::starts_with_exec(sql, at)) {
                try {
                    data::detail::parse_batch_call(sql, at, end);
                } catch (const Error&) {
                    break;  // the batch fails there
                }
            } else {
                end = data::detail::statement_end(sql, at);
            }
        }
        if (end <= at || end > sql.size()) return "a statement of a batch that does not move on";
        at = end;
    }

    try {
        const auto call = data::detail::parse_proc_call(sql);
        if (!call) return {};
        if (call->name.empty()) return "a procedure call without a name";
        std::size_t markers = 0;
        for (const auto& arg : call->args) markers += arg.marker ? 1 : 0;
        std::vector<data::Value> params;
        for (std::size_t i = 0; i < markers; ++i) params.push_back(data::Value::integer(static_cast<int>(i)));
        if (data::detail::resolve_proc_args(*call, params).size() != call->args.size())
            return "resolved arguments differ in number from the call's";
        if (markers > 0) {
            params.pop_back();
            try {
                data::detail::resolve_proc_args(*call, params);
                return "a call with a marker short of its parameter resolved";
            } catch (const Error&) {
            }
        }
    } catch (const Error&) {
        // A call that does not parse is refused with the library's error.
    }
    return {};
}

}  // namespace tarvex::test
