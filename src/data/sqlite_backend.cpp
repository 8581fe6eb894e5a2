// The embedded backend: a SQLite database file, with the T-SQL forms of
// tsql_internal.h rewritten in one place before anything is prepared.
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/lru_cache.h"
#include "data/backend_internal.h"
#include "data/tsql_internal.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace tarvex::data::detail {
namespace {

enum class Decl { None, Decimal, DateTime };

Decl decl_of(const char* decltype_text) {
    if (!decltype_text) return Decl::None;
    std::string d = platform::ascii_lowercase(decltype_text);
    if (d.find("dec") != std::string::npos || d.find("numeric") != std::string::npos ||
        d.find("money") != std::string::npos)
        return Decl::Decimal;
    if (d.find("date") != std::string::npos || d.find("time") != std::string::npos) return Decl::DateTime;
    return Decl::None;
}

std::string date_time_text(const DateTime& t) {
    char buf[40];
    if (t.millisecond)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second, t.millisecond);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
    return buf;
}

// getdate(): the local time of the machine that holds the database, which
// here is the machine the library runs on.
void sql_getdate(sqlite3_context* ctx, int, sqlite3_value**) {
    std::string t = date_time_text(DateTime::now());
    sqlite3_result_text(ctx, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

class SqliteBackend final : public Backend {
    // Another process holds the lock: wait for it in short steps, about ten
    // seconds in all. SQLite's own timed wait sleeps 1, 2, 5, 10 ms and more
    // between tries, so a lock freed after a print record of a fraction of a
    // millisecond stayed idle while eight printing processes slept.
    static int wait_for_lock(void*, int tries) {
        constexpr int kLongestStepUs = 2000;
        constexpr int kTries = 5000;  // 10 s of the longest step
        if (tries >= kTries) return 0;
        ::usleep(static_cast<useconds_t>(std::min(50 << std::min(tries, 5), kLongestStepUs)));
        return 1;
    }

public:
    SqliteBackend(const std::string& path, bool write_ahead_log) {
        // The library's exports run one at a time under the export lock; the
        // connection keeps its own lock as well, for users of the data layer
        // that share one without it.
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close_v2(db_);
            db_ = nullptr;
            throw Error("cannot open database file " + path + ": " + msg);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_handler(db_, wait_for_lock, nullptr);
        sqlite3_create_function_v2(db_, "getdate", 0, SQLITE_UTF8, nullptr, sql_getdate, nullptr, nullptr, nullptr);
        // A file that is not a database is only noticed at the first read.
        try {
            run("select count(*) from sqlite_master", {}, true);
            choose_journal(path, write_ahead_log);
        } catch (...) {
            close_all();
            throw;
        }
    }
    ~SqliteBackend() override { close_all(); }

    Result run(std::string_view sql, const std::vector<Value>& params, bool want_rows) override {
        std::string text = rewrite_tsql(sql);
        std::vector<Value> values = params;
        if (auto call = parse_proc_call(text)) {
            if (auto body = procedure_body(call->name)) {
                values = resolve_proc_args(*call, params);
                text = rewrite_tsql(*body);
            } else if (call->explicit_exec) {
                throw Error("Could not find stored procedure '" + call->name + "'.");
            }
        }
        return run_text(text, values, want_rows);
    }

    void begin() override {
        step("begin");
        // The write lock is taken at the start, waiting for it as long as
        // any lock: a transaction that read first and wrote later would
        // fail at once, with no wait, when another process committed in
        // between (its snapshot is then stale under the write-ahead log, and
        // two such readers deadlock under the rollback journal).
        exec_simple("BEGIN IMMEDIATE");
        in_tx_ = true;
    }
    void commit() override {
        step("commit");
        exec_simple("COMMIT");
        in_tx_ = false;
    }
    void rollback() override {
        in_tx_ = false;
        if (!sqlite3_get_autocommit(db_)) exec_simple("ROLLBACK");
    }
    bool in_transaction() const override { return in_tx_ && !sqlite3_get_autocommit(db_); }

private:
    sqlite3* db_ = nullptr;
    bool in_tx_ = false;
    struct Finalize {
        void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
    };
    // Prepared statements by their text.
    common::TextKeyedLru<std::unique_ptr<sqlite3_stmt, Finalize>> statements_{{.max_entries = 64}};

    void close_all() noexcept {
        statements_.clear();
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    [[noreturn]] void fail() const { throw statement_error(sqlite3_errmsg(db_)); }

    // A statement that refused the open transaction says so by its code, so
    // that its caller can run it again outside one.
    Error statement_error(std::string message) const {
        const bool refused = !sqlite3_get_autocommit(db_) && refuses_transaction_message(message);
        return Error(std::move(message), refused ? kErrorNeedsNoTransaction : -1);
    }

    // The journal mode is kept in the file, and it is the file's own: a file
    // in the rollback journal stays there, because a change would be for
    // good and for every peer (one that may only read the file cannot read
    // it in the write-ahead log once the last writer has gone, and a copy of
    // the file alone would miss the commits still in its -wal file). The
    // write-ahead log lets readers go on while one process writes, so that
    // the print records of several host processes do not queue behind each
    // other: the sample database is built in it, and a connection string
    // with "Journal Mode=WAL" switches a file to it. WAL shares its index
    // through memory mapped by every process, which a network share does not
    // provide: a file there keeps (or gets back) the rollback journal. A mode
    // that cannot be changed now (another process holds the file) leaves the
    // file as it is.
    void choose_journal(const std::string& path, bool write_ahead_log) {
        const bool network = platform::on_network_filesystem(path);
        const std::string mode = journal_mode(nullptr);
        if (network && mode == "wal") journal_mode("delete");
        else if (!network && write_ahead_log && mode != "wal") journal_mode("wal");
    }

    std::string journal_mode(const char* wanted) {
        const std::string sql = wanted ? std::string("PRAGMA journal_mode=") + wanted : "PRAGMA journal_mode";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return {};
        std::string mode;
        if (sqlite3_step(st) == SQLITE_ROW) {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (p) mode = platform::ascii_lowercase(p);
        }
        sqlite3_finalize(st);
        return mode;
    }

    void exec_simple(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw Error(msg);
        }
    }

    // A cached statement for a text holding exactly one statement.
    sqlite3_stmt* cached(const std::string& text) {
        const auto* known = statements_.find(text);
        return known ? known->get() : nullptr;
    }
    void remember(const std::string& text, sqlite3_stmt* st) {
        statements_.insert(text, std::unique_ptr<sqlite3_stmt, Finalize>(st));
    }

    std::optional<std::string> procedure_body(const std::string& name) {
        static const std::string kLookup = "select body from lis_procedure where name = ?1";
        sqlite3_stmt* st = cached(kLookup);
        if (!st) {
            if (sqlite3_prepare_v2(db_, kLookup.c_str(), -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
            remember(kLookup, st);
        }
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        std::optional<std::string> body;
        if (sqlite3_step(st) == SQLITE_ROW) {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            body = p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, 0))) : std::string();
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return body;
    }

    void bind(sqlite3_stmt* st, int n, const Value& v) {
        int rc = SQLITE_OK;
        switch (v.kind()) {
        case ValueKind::Null: rc = sqlite3_bind_null(st, n); break;
        case ValueKind::Integer: rc = sqlite3_bind_int64(st, n, *v.int_ptr()); break;
        case ValueKind::Float: rc = sqlite3_bind_double(st, n, *v.float_ptr()); break;
        case ValueKind::Decimal: {
            const Decimal& d = *v.decimal_ptr();
            rc = d.scaled % Decimal::kScale == 0 ? sqlite3_bind_int64(st, n, d.scaled / Decimal::kScale)
                                                 : sqlite3_bind_double(st, n, d.to_double());
            break;
        }
        case ValueKind::Text: {
            const std::string& t = *v.text_ptr();
            rc = sqlite3_bind_text(st, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case ValueKind::Blob: {
            const Blob& b = v.as_blob();
            rc = b.empty() ? sqlite3_bind_zeroblob(st, n, 0)
                           : sqlite3_bind_blob(st, n, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case ValueKind::DateTime: {
            std::string t = date_time_text(*v.date_time_ptr());
            rc = sqlite3_bind_text(st, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) fail();
    }

    static Value column_value(sqlite3_stmt* st, int i, Decl decl) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: {
            auto v = sqlite3_column_int64(st, i);
            if (decl == Decl::Decimal) return Value::decimal(Decimal{v * Decimal::kScale});
            return Value::integer(v);
        }
        case SQLITE_FLOAT: {
            double d = sqlite3_column_double(st, i);
            if (decl == Decl::Decimal) return Value::decimal(Decimal::from_double(d));
            return Value::floating(d);
        }
        case SQLITE_TEXT: {
            std::string t(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                          static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
            if (decl == Decl::DateTime) {
                if (auto dt = DateTime::parse(t)) return Value::date_time(*dt);
            } else if (decl == Decl::Decimal) {
                if (auto d = Decimal::parse(t)) return Value::decimal(*d);
            }
            return Value::text(std::move(t));
        }
        case SQLITE_BLOB: {
            auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
            return Value::blob(Blob(p, p + sqlite3_column_bytes(st, i)));
        }
        default: return Value();
        }
    }

    // Runs one prepared statement; collects its rows into `res` when asked.
    void run_statement(sqlite3_stmt* st, const std::vector<Value>& values, std::size_t& next_value, bool collect,
                       Result& res) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        const int n = sqlite3_bind_parameter_count(st);
        // Numbered markers (?1..?N of procedure bodies) take values by number;
        // plain '?' markers take them in order across the statements.
        for (int k = 1; k <= n; ++k) {
            const char* pname = sqlite3_bind_parameter_name(st, k);
            std::size_t idx;
            if (pname && pname[0] == '?' && pname[1]) {
                idx = static_cast<std::size_t>(std::atoi(pname + 1) - 1);
            } else if (!pname) {
                idx = next_value++;
            } else {
                throw Error(std::string("unbound parameter ") + pname);
            }
            if (idx < values.size()) bind(st, k, values[idx]);
        }
        // Column names are read after the first step: a statement that was
        // prepared again for a changed schema may have other columns.
        int ncol = -1;
        std::vector<Decl> decls;
        for (;;) {
            try {
                step("step");
            } catch (...) {
                // Ended as a failed step ends it: a statement left part-read
                // would hold its read snapshot, and the connection's next
                // write would fail on a database that others changed since.
                sqlite3_reset(st);
                throw;
            }
            int rc = sqlite3_step(st);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                std::string msg = sqlite3_errmsg(db_);
                sqlite3_reset(st);
                throw statement_error(std::move(msg));
            }
            if (ncol < 0) {
                ncol = sqlite3_column_count(st);
                if (collect && ncol > 0) {
                    // A later result set of a batch replaces an earlier one.
                    res.columns.clear();
                    res.rows.clear();
                    for (int c = 0; c < ncol; ++c) {
                        const char* name = sqlite3_column_name(st, c);
                        res.columns.push_back({name ? name : ""});
                        decls.push_back(decl_of(sqlite3_column_decltype(st, c)));
                    }
                }
            }
            if (rc == SQLITE_DONE) break;
            if (collect && ncol > 0) {
                std::vector<Value> row;
                row.reserve(static_cast<std::size_t>(ncol));
                for (int c = 0; c < ncol; ++c) row.push_back(column_value(st, c, decls[static_cast<std::size_t>(c)]));
                res.rows.push_back(std::move(row));
            }
        }
        if (ncol == 0) res.rows_affected = sqlite3_changes64(db_);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }

    // A batch runs statement by statement, as a server runs it: SQLite's
    // statements prepared here one after the other, EXEC calls of stored
    // procedures with their bodies, SET NOCOUNT passed over. The answer is
    // the batch's last result set. Plain '?' markers take the values in
    // order across the statements, procedure arguments included.
    Result run_text(const std::string& text, const std::vector<Value>& values, bool want_rows) {
        Result res;
        std::size_t next_value = 0;
        // The common case, one statement, goes through the statement cache.
        if (sqlite3_stmt* st = cached(text)) {
            step("prepare");
            run_statement(st, values, next_value, want_rows, res);
            return res;
        }
        const std::string_view all(text);
        std::size_t at = 0;
        bool first = true;
        for (;;) {
            at = next_statement(all, at);
            if (at >= all.size()) break;
            if (const std::size_t end = nocount_end(all, at); end != std::string_view::npos) {
                at = end;
                first = false;
                continue;
            }
            if (starts_with_exec(all, at)) {
                std::size_t end = at;
                run_call(parse_batch_call(all, at, end), values, next_value, want_rows, res);
                at = end;
                first = false;
                continue;
            }
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            step("prepare");
            if (sqlite3_prepare_v2(db_, text.c_str() + at, static_cast<int>(text.size() - at), &st, &tail) != SQLITE_OK)
                fail();
            if (!st) break;  // only blanks or comments were left
            const std::size_t next = static_cast<std::size_t>(tail - text.c_str());
            const bool only = first && next_statement(all, next) >= all.size();
            const bool collect = want_rows && sqlite3_column_count(st) > 0;
            try {
                run_statement(st, values, next_value, collect, res);
            } catch (...) {
                if (only) remember(text, st);
                else sqlite3_finalize(st);
                throw;
            }
            if (only) {
                remember(text, st);
                break;
            }
            sqlite3_finalize(st);
            at = next;
            first = false;
        }
        return res;
    }

    // One EXEC statement of a batch: the procedure's body with the call's
    // arguments, its '?' markers taking the batch's next values.
    void run_call(const ProcCall& call, const std::vector<Value>& values, std::size_t& next_value, bool want_rows,
                  Result& res) {
        const std::size_t markers = static_cast<std::size_t>(
            std::count_if(call.args.begin(), call.args.end(), [](const ProcArg& a) { return a.marker; }));
        const std::size_t from = std::min(next_value, values.size());
        const std::vector<Value> own(values.begin() + static_cast<std::ptrdiff_t>(from),
                                     values.begin() + static_cast<std::ptrdiff_t>(std::min(from + markers, values.size())));
        next_value += markers;
        const std::vector<Value> args = resolve_proc_args(call, own);
        const auto body = procedure_body(call.name);
        if (!body) throw Error("Could not find stored procedure '" + call.name + "'.");
        // A body that calls itself would never end.
        if (call_depth_ >= kMaxCallDepth) throw Error("procedure calls nested too deeply: " + call.name);
        ++call_depth_;
        Result sub;
        try {
            sub = run_text(rewrite_tsql(*body), args, want_rows);
        } catch (...) {
            --call_depth_;
            throw;
        }
        --call_depth_;
        if (!sub.columns.empty()) {
            res.columns = std::move(sub.columns);
            res.rows = std::move(sub.rows);
        }
        res.rows_affected = sub.rows_affected;
    }

    static constexpr int kMaxCallDepth = 16;
    int call_depth_ = 0;
};

}  // namespace

void Backend::step(const char* what) {
    if (fault_countdown_ > 0 && --fault_countdown_ == 0)
        throw Error(std::string("injected fault at ") + what);
}

std::unique_ptr<Backend> open_sqlite(const std::string& path, bool write_ahead_log) {
    return std::make_unique<SqliteBackend>(path, write_ahead_log);
}

}  // namespace tarvex::data::detail
