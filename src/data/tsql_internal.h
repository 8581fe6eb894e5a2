#pragma once
// The T-SQL forms the library sends, made to run on the embedded SQLite
// backend. One place for every rewrite; internal to the data layer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/value.h"

namespace tarvex::data::detail {

//! Rewrites outside quoted text, quoted identifiers and comments: table hints
//! such as `(nolock)` (and a `with` before them) dropped, `isnull(` becomes
//! `ifnull(`, N'..' becomes '..'. Everything else is left byte for byte.
std::string rewrite_tsql(std::string_view sql);

//! One argument of a procedure call: a literal value or a '?' marker that
//! takes the next positional parameter of the call.
struct ProcArg {
    bool marker = false;
    Value value;
};

struct ProcCall {
    std::string name;          //!< without schema prefix or brackets
    std::vector<ProcArg> args;
    bool explicit_exec = false;  //!< written with EXEC / EXECUTE
};

//! Recognises `EXEC name args`, `EXECUTE name args` (explicit) and a batch
//! whose first word is not an SQL keyword followed by an argument list
//! (` SP_X :id`, `SP_X 'a', 1`), when the text holds that one statement (a
//! batch of several answers nothing: see the batch helpers below). Answers
//! nothing for other statements. Throws tarvex::Error for an explicit call
//! whose arguments do not parse.
std::optional<ProcCall> parse_proc_call(std::string_view sql);

// Batches of several statements, as a server takes them: the embedded
// backend runs SQLite's statements itself and these T-SQL forms here.

//! `at` moved past blanks, comments and statement separators (';').
std::size_t next_statement(std::string_view sql, std::size_t at);
//! Where the statement starting at `at` ends: at its ';' outside quoted text
//! and comments, else at the end of the text.
std::size_t statement_end(std::string_view sql, std::size_t at);
//! When the statement at `at` is `SET NOCOUNT ON` or `SET NOCOUNT OFF`: the
//! index just past it (a ';' after it is not needed, as on a server); else
//! npos. The embedded database sends no row counts it could suppress.
std::size_t nocount_end(std::string_view sql, std::size_t at);
//! True when the statement at `at` begins with EXEC or EXECUTE.
bool starts_with_exec(std::string_view sql, std::size_t at);
//! The explicit call (EXEC or EXECUTE) that begins at `at` of a batch; `end`
//! receives where it ends: at its ';', or where its argument list ends when
//! the next statement follows without one (an argument not followed by a
//! comma, or a keyword), as a server reads it. Throws tarvex::Error as
//! parse_proc_call does.
ProcCall parse_batch_call(std::string_view sql, std::size_t at, std::size_t& end);

//! The call's arguments as values in order, the markers taking `params` in
//! order. Throws when there are fewer parameters than markers.
std::vector<Value> resolve_proc_args(const ProcCall& call, const std::vector<Value>& params);

}  // namespace tarvex::data::detail
