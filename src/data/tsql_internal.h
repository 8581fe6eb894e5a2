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
//! (` SP_X :id`, `SP_X 'a', 1`). Answers nothing for other statements. Throws
//! tarvex::Error for an explicit call whose arguments do not parse.
std::optional<ProcCall> parse_proc_call(std::string_view sql);

//! The call's arguments as values in order, the markers taking `params` in
//! order. Throws when there are fewer parameters than markers.
std::vector<Value> resolve_proc_args(const ProcCall& call, const std::vector<Value>& params);

}  // namespace tarvex::data::detail
