// ODBC backend (unixODBC): SQL Server through FreeTDS or another driver, and
// any data source a host names. Texts travel as UTF-8 through the narrow
// interface; the SQL Server mapping asks FreeTDS for UTF-8 (see connection.cpp).
#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <list>
#include <string>
#include <type_traits>
#include <memory>

#include "common/lru_cache.h"
#include "data/backend_internal.h"
#include "platform/error.h"
#include "platform/late_library.h"

namespace tarvex::data::detail {
namespace {

// The ODBC driver manager is loaded when the first ODBC connection opens: a
// host on the embedded database never maps it.
struct Odbc {
    // Each pointer has the type of the driver-manager function of the same name, so calls through
    // it are type-checked as direct calls would be.
    decltype(&::SQLAllocHandle) SQLAllocHandle = nullptr;
    decltype(&::SQLBindParameter) SQLBindParameter = nullptr;
    decltype(&::SQLDescribeCol) SQLDescribeCol = nullptr;
    decltype(&::SQLDisconnect) SQLDisconnect = nullptr;
    decltype(&::SQLDriverConnect) SQLDriverConnect = nullptr;
    decltype(&::SQLEndTran) SQLEndTran = nullptr;
    decltype(&::SQLExecDirect) SQLExecDirect = nullptr;
    decltype(&::SQLExecute) SQLExecute = nullptr;
    decltype(&::SQLFetch) SQLFetch = nullptr;
    decltype(&::SQLFreeHandle) SQLFreeHandle = nullptr;
    decltype(&::SQLFreeStmt) SQLFreeStmt = nullptr;
    decltype(&::SQLGetData) SQLGetData = nullptr;
    decltype(&::SQLGetDiagRec) SQLGetDiagRec = nullptr;
    decltype(&::SQLMoreResults) SQLMoreResults = nullptr;
    decltype(&::SQLNumResultCols) SQLNumResultCols = nullptr;
    decltype(&::SQLPrepare) SQLPrepare = nullptr;
    decltype(&::SQLRowCount) SQLRowCount = nullptr;
    decltype(&::SQLSetConnectAttr) SQLSetConnectAttr = nullptr;
    decltype(&::SQLSetEnvAttr) SQLSetEnvAttr = nullptr;
    decltype(&::SQLSetStmtAttr) SQLSetStmtAttr = nullptr;
    // Checked on each call of odbc(): an empty text means the load worked, otherwise it holds the
    // loader's message.
    std::string error;
};

const Odbc& odbc() {
    // The function-local static loads the library once, on the first call, and keeps the outcome.
    // A failed load is not retried, so every later call throws the same message.
    static const Odbc loaded = [] {
        Odbc o;
        platform::LateLibrary lib("libodbc.so.2");
        lib.take(o.SQLAllocHandle, "SQLAllocHandle");
        lib.take(o.SQLBindParameter, "SQLBindParameter");
        lib.take(o.SQLDescribeCol, "SQLDescribeCol");
        lib.take(o.SQLDisconnect, "SQLDisconnect");
        lib.take(o.SQLDriverConnect, "SQLDriverConnect");
        lib.take(o.SQLEndTran, "SQLEndTran");
        lib.take(o.SQLExecDirect, "SQLExecDirect");
        lib.take(o.SQLExecute, "SQLExecute");
        lib.take(o.SQLFetch, "SQLFetch");
        lib.take(o.SQLFreeHandle, "SQLFreeHandle");
        lib.take(o.SQLFreeStmt, "SQLFreeStmt");
        lib.take(o.SQLGetData, "SQLGetData");
        lib.take(o.SQLGetDiagRec, "SQLGetDiagRec");
        lib.take(o.SQLMoreResults, "SQLMoreResults");
        lib.take(o.SQLNumResultCols, "SQLNumResultCols");
        lib.take(o.SQLPrepare, "SQLPrepare");
        lib.take(o.SQLRowCount, "SQLRowCount");
        lib.take(o.SQLSetConnectAttr, "SQLSetConnectAttr");
        lib.take(o.SQLSetEnvAttr, "SQLSetEnvAttr");
        lib.take(o.SQLSetStmtAttr, "SQLSetStmtAttr");
        o.error = lib.error();
        return o;
    }();
    // Throwing here rather than inside the initializer keeps the failed outcome cached; an
    // exception from the lambda would leave the static uninitialized and retry the load next time.
    if (!loaded.error.empty()) throw Error("the ODBC driver manager cannot be loaded: " + loaded.error);
    return loaded;
}

// SQL Server's errors of statements that cannot run inside a user
// transaction: 226 (ALTER DATABASE and the like "not allowed within
// multi-statement transaction"), 574 (RECONFIGURE, full-text catalog and
// index DDL "cannot be used inside a user transaction"), 3021 (BACKUP and
// RESTORE) and 15002 (system procedures such as sp_fulltext_database).
bool refuses_transaction_native(SQLINTEGER native) {
    // Used together with the message test in diagnostics, so either the native code or the text
    // marks the statement.
    return native == 226 || native == 574 || native == 3021 || native == 15002;
}

// Collects up to nine diagnostic records of a handle into one text, each "[state] message", joined
// by "; ". When refuses_transaction is given, it is set to true if any record names a refusing
// statement; it is never set back to false.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle, bool* refuses_transaction = nullptr) {
    std::string out;
    SQLCHAR state[6];
    SQLCHAR text[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    // Records are numbered from 1, and the loop stops at the first record the driver does not
    // return.
    for (SQLSMALLINT i = 1; i < 10; ++i) {
        SQLRETURN rc = odbc().SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len);
        if (!SQL_SUCCEEDED(rc)) break;
        if (refuses_transaction &&
            (refuses_transaction_native(native) || refuses_transaction_message(reinterpret_cast<const char*>(text))))
            *refuses_transaction = true;
        if (!out.empty()) out += "; ";
        out += "[";
        out += reinterpret_cast<const char*>(state);
        out += "] ";
        out += reinterpret_cast<const char*>(text);
    }
    // A failure that left no record still yields a text, so the thrown Error is never empty.
    return out.empty() ? "unknown ODBC error" : out;
}

class OdbcBackend final : public Backend {
public:
    // Allocates the environment and connection handles and connects with the full connection text.
    // Each failure path frees what was already allocated, since the destructor does not run when a
    // constructor throws.
    explicit OdbcBackend(const std::string& conn) {
        if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
            throw Error("cannot start the ODBC driver manager");
        // ODBC 3 behaviour has to be requested before a connection handle is allocated from this
        // environment.
        odbc().SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
            std::string msg = diagnostics(SQL_HANDLE_ENV, env_);
            odbc().SQLFreeHandle(SQL_HANDLE_ENV, env_);
            throw Error(msg);
        }
        std::string text = conn;
        SQLCHAR out[1024];
        SQLSMALLINT outlen = 0;
        // With NOPROMPT no dialog is ever shown; a connection text that lacks needed keys simply
        // fails.
        SQLRETURN rc = odbc().SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                        static_cast<SQLSMALLINT>(text.size()), out, sizeof out, &outlen,
                                        SQL_DRIVER_NOPROMPT);
        std::memset(text.data(), 0, text.size());  // holds the password
        // The completed connection text the driver writes back can carry the same secrets, so it
        // is wiped too.
        std::memset(out, 0, sizeof out);
        if (!SQL_SUCCEEDED(rc)) {
            std::string msg = diagnostics(SQL_HANDLE_DBC, dbc_);
            odbc().SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
            odbc().SQLFreeHandle(SQL_HANDLE_ENV, env_);
            throw Error(msg);
        }
    }

    // Order matters: cached statements are freed while the connection still exists, an open
    // transaction is rolled back, and only then is the connection closed and its handles freed.
    ~OdbcBackend() override {
        statements_.clear();
        if (in_tx_) odbc().SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        odbc().SQLDisconnect(dbc_);
        odbc().SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        odbc().SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    // Runs one text and returns its rows when want_rows is set, along with the last row count
    // reported. On return or throw the statement is closed and its parameters reset, so a cached
    // prepared statement is ready for its next run.
    Result run(std::string_view sql, const std::vector<Value>& params, bool want_rows) override {
        step("prepare");
        // A text without parameters runs directly, as a batch: that is how a
        // server takes a script (a procedure definition cannot be prepared).
        // Statements with parameters are prepared once and kept.
        const bool direct = params.empty();
        // Direct statements are allocated per call and freed by release; prepared ones belong to
        // statements_ and are kept.
        SQLHSTMT st = direct ? fresh_statement() : statement(std::string(sql));
        // Frees the handle on every exit, throws included, but only when the handle was made for
        // this call.
        struct Release {
            SQLHSTMT st;
            bool own;
            ~Release() {
                if (own) odbc().SQLFreeHandle(SQL_HANDLE_STMT, st);
            }
        } release{st, direct};
        // binder must outlive execution, because the driver reads parameter buffers at execute
        // time, not at bind time.
        Binder binder;
        for (std::size_t i = 0; i < params.size(); ++i) binder.bind(st, static_cast<SQLUSMALLINT>(i + 1), params[i]);
        step("execute");
        SQLRETURN rc;
        if (direct) {
            std::string text(sql);
            rc = odbc().SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
        } else {
            rc = odbc().SQLExecute(st);
        }
        // SQL_NO_DATA is not a failure: a searched UPDATE or DELETE that touched no rows returns
        // it.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) fail_stmt(st);
        Result res;
        try {
            SQLSMALLINT ncol = 0;
            odbc().SQLNumResultCols(st, &ncol);
            // A procedure may send row counts before its rows.
            while (ncol == 0) {
                SQLLEN count = 0;
                // Each count replaces the previous one, so the last count before the rows (or
                // before the end of the results) is the one reported. A count of -1, meaning not
                // available, is ignored.
                if (SQL_SUCCEEDED(odbc().SQLRowCount(st, &count)) && count >= 0) res.rows_affected = count;
                rc = odbc().SQLMoreResults(st);
                if (rc == SQL_NO_DATA) break;
                if (!SQL_SUCCEEDED(rc)) fail_stmt(st);
                odbc().SQLNumResultCols(st, &ncol);
            }
            // Without want_rows the result set is discarded by the close below.
            if (ncol > 0 && want_rows) read_rows(st, ncol, res);
        } catch (...) {
            // The cleanup on failure mirrors the success path, so a cached statement is left
            // reusable.
            odbc().SQLFreeStmt(st, SQL_CLOSE);
            odbc().SQLFreeStmt(st, SQL_RESET_PARAMS);
            throw;
        }
        odbc().SQLFreeStmt(st, SQL_CLOSE);
        odbc().SQLFreeStmt(st, SQL_RESET_PARAMS);
        return res;
    }

    // A transaction is the connection's manual-commit mode: turning autocommit off opens one, and
    // in_tx_ follows it.
    void begin() override {
        step("begin");
        check_dbc(odbc().SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
        in_tx_ = true;
    }
    // in_tx_ is cleared only once the commit succeeds, before autocommit is turned back on. If the
    // commit fails, it stays set, so rollback can still run.
    void commit() override {
        step("commit");
        check_dbc(odbc().SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT));
        in_tx_ = false;
        check_dbc(odbc().SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
    }
    // Does nothing outside a transaction. in_tx_ is cleared first, and autocommit is switched back
    // on whatever the rollback returned. The rollback's own result is checked last, so a failure
    // is reported after the connection has left manual-commit mode.
    void rollback() override {
        if (!in_tx_) return;
        in_tx_ = false;
        SQLRETURN rc = odbc().SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        odbc().SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        check_dbc(rc);
    }
    bool in_transaction() const override { return in_tx_; }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool in_tx_ = false;
    // Deleter for cached handles: destroying the unique_ptr frees the statement handle.
    struct FreeStatement {
        void operator()(SQLHSTMT st) const { odbc().SQLFreeHandle(SQL_HANDLE_STMT, st); }
    };
    // Prepared statements by their text; freed before the connection.
    common::TextKeyedLru<std::unique_ptr<void, FreeStatement>> statements_{{.max_entries = 32}};

    // Keeps the buffers of bound parameters alive until the statement ran.
    struct Binder {
        // std::list never moves its elements on push_back, so each address handed to
        // SQLBindParameter stays valid while later parameters are bound. A vector could reallocate
        // and leave the driver pointing at stale memory.
        std::list<std::string> texts;
        std::list<Blob> blobs;
        std::list<SQLBIGINT> ints;
        std::list<double> doubles;
        std::list<SQL_TIMESTAMP_STRUCT> stamps;
        // Each parameter's length or indicator, also read by the driver at execute time, so it
        // lives in a list as well.
        std::list<SQLLEN> lens;

        void bind(SQLHSTMT st, SQLUSMALLINT n, const Value& v) {
            SQLRETURN rc = SQL_SUCCESS;
            switch (v.kind()) {
            case ValueKind::Null:
                // A null is sent as a char parameter with no buffer and the SQL_NULL_DATA
                // indicator, which marks the value null whatever the column type.
                lens.push_back(SQL_NULL_DATA);
                rc = odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &lens.back());
                break;
            case ValueKind::Integer:
                ints.push_back(*v.int_ptr());
                lens.push_back(0);
                rc = odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &ints.back(), 0,
                                      &lens.back());
                break;
            case ValueKind::Float:
                doubles.push_back(*v.float_ptr());
                lens.push_back(0);
                rc = odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &doubles.back(), 0,
                                      &lens.back());
                break;
            case ValueKind::Decimal: {
                // Decimals go as their text, with declared precision 19 and scale 4, so the
                // conversion is left to the server and never passes through double.
                texts.push_back(v.decimal_ptr()->to_text());
                lens.push_back(static_cast<SQLLEN>(texts.back().size()));
                rc = odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 19, 4, texts.back().data(),
                                      lens.back(), &lens.back());
                break;
            }
            case ValueKind::Text: {
                texts.push_back(*v.text_ptr());
                auto len = static_cast<SQLLEN>(texts.back().size());
                lens.push_back(len);
                // Texts over 4000 bytes are declared as long text. An empty text still declares a
                // column size of 1, while its length indicator stays 0.
                rc = odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, len > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                      static_cast<SQLULEN>(std::max<SQLLEN>(len, 1)), 0, texts.back().data(), len,
                                      &lens.back());
                break;
            }
            case ValueKind::Blob: {
                blobs.push_back(v.as_blob());
                auto len = static_cast<SQLLEN>(blobs.back().size());
                lens.push_back(len);
                // An empty blob has no bytes to point at; a null pointer
                // would be taken for a null value.
                static std::uint8_t no_bytes = 0;
                rc = odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                      static_cast<SQLULEN>(std::max<SQLLEN>(len, 1)), 0,
                                      len == 0 ? &no_bytes : blobs.back().data(), len, &lens.back());
                break;
            }
            case ValueKind::DateTime: {
                const DateTime& d = *v.date_time_ptr();
                SQL_TIMESTAMP_STRUCT t{};
                t.year = static_cast<SQLSMALLINT>(d.year);
                t.month = static_cast<SQLUSMALLINT>(d.month);
                t.day = static_cast<SQLUSMALLINT>(d.day);
                t.hour = static_cast<SQLUSMALLINT>(d.hour);
                t.minute = static_cast<SQLUSMALLINT>(d.minute);
                t.second = static_cast<SQLUSMALLINT>(d.second);
                // ODBC fractions are in nanoseconds, so 250 ms becomes 250000000. Column size 23
                // with 3 fractional digits matches a timestamp written to the millisecond.
                t.fraction = static_cast<SQLUINTEGER>(d.millisecond) * 1000000u;
                stamps.push_back(t);
                lens.push_back(sizeof(SQL_TIMESTAMP_STRUCT));
                rc = odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3,
                                      &stamps.back(), 0, &lens.back());
                break;
            }
            }
            if (!SQL_SUCCEEDED(rc)) throw Error(diagnostics(SQL_HANDLE_STMT, st));
        }
    };

    void check_dbc(SQLRETURN rc) {
        if (!SQL_SUCCEEDED(rc)) throw Error(diagnostics(SQL_HANDLE_DBC, dbc_));
    }
    // Reads the diagnostics before closing the statement, because the next call on the handle
    // clears them.
    [[noreturn]] void fail_stmt(SQLHSTMT st) {
        bool refused = false;
        std::string msg = diagnostics(SQL_HANDLE_STMT, st, &refused);
        odbc().SQLFreeStmt(st, SQL_CLOSE);
        odbc().SQLFreeStmt(st, SQL_RESET_PARAMS);
        // Said by its code, so that the caller can run it outside one.
        throw Error(msg, refused && in_tx_ ? kErrorNeedsNoTransaction : -1);
    }

    // Every statement the backend runs starts here, so each gets the 3600-second time-out; whether
    // the driver accepts it is not checked.
    SQLHSTMT fresh_statement() {
        SQLHSTMT st = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st))) throw Error(diagnostics(SQL_HANDLE_DBC, dbc_));
        // The command time-out of the library's queries; a driver that cannot
        // limit statements simply runs them without a limit.
        odbc().SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(3600)), 0);
        return st;
    }

    // Prepared statements are looked up by their exact text. A statement that fails to prepare is
    // freed and not cached, so the next run prepares it again.
    SQLHSTMT statement(const std::string& sql) {
        if (const auto* known = statements_.find(sql)) return known->get();
        SQLHSTMT st = fresh_statement();
        std::string text = sql;
        if (!SQL_SUCCEEDED(odbc().SQLPrepare(st, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())))) {
            std::string msg = diagnostics(SQL_HANDLE_STMT, st);
            odbc().SQLFreeHandle(SQL_HANDLE_STMT, st);
            throw Error(msg);
        }
        // From here on the cache owns the handle, which FreeStatement frees when the entry is
        // destroyed.
        statements_.insert(sql, std::unique_ptr<void, FreeStatement>(st));
        return st;
    }

    enum class Kind { Int, Dec, Dbl, Stamp, Bin, Text };

    // Maps a column's SQL type to how its values are read. SQL_BIT is read as an integer, and any
    // type not listed, times and wide texts included, is read as text.
    static Kind kind_of(SQLSMALLINT t) {
        switch (t) {
        case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: case SQL_BIGINT: case SQL_BIT: return Kind::Int;
        case SQL_DECIMAL: case SQL_NUMERIC: return Kind::Dec;
        case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: return Kind::Dbl;
        case SQL_TYPE_DATE: case SQL_TYPE_TIMESTAMP: case SQL_DATETIME: case SQL_TIMESTAMP:
            return Kind::Stamp;
        case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: return Kind::Bin;
        default: return Kind::Text;
        }
    }

    // Reads a character or binary column whole, in pieces.
    bool read_long(SQLHSTMT st, SQLUSMALLINT c, SQLSMALLINT ctype, std::string& out) {
        // Returns false for a null column. A zero-length value returns true with out empty.
        out.clear();
        char buf[8192];
        for (;;) {
            SQLLEN ind = 0;
            SQLRETURN rc = odbc().SQLGetData(st, c, ctype, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA) return true;
            if (!SQL_SUCCEEDED(rc)) fail_stmt(st);
            if (ind == SQL_NULL_DATA) return false;
            // The driver ends each character piece with a zero byte, so only 8191 bytes of a char
            // piece are data.
            std::size_t room = ctype == SQL_C_CHAR ? sizeof buf - 1 : sizeof buf;
            // ind gives the bytes still to come, or SQL_NO_TOTAL; either way a truncated piece
            // filled the whole room. A 20000-byte text arrives as 8191, 8191 and a final 3618
            // bytes, and only the last call returns SQL_SUCCESS.
            std::size_t got = (ind == SQL_NO_TOTAL || static_cast<std::size_t>(ind) > room) ? room
                                                                                             : static_cast<std::size_t>(ind);
            out.append(buf, got);
            // SQL_SUCCESS_WITH_INFO here means the piece was cut short; the next call returns more
            // or SQL_NO_DATA.
            if (rc == SQL_SUCCESS) return true;
        }
    }

    // Describes every column first, then fetches each row and reads its columns in ascending
    // order, which SQLGetData needs unless the driver allows any order. Each row gets exactly ncol
    // values, with a null Value where the indicator says null.
    void read_rows(SQLHSTMT st, SQLSMALLINT ncol, Result& res) {
        std::vector<Kind> kinds;
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(ncol); ++c) {
            SQLCHAR name[512];
            SQLSMALLINT namelen = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(odbc().SQLDescribeCol(st, c, name, sizeof name, &namelen, &type, &size, &digits, &nullable)))
                fail_stmt(st);
            // Column names longer than the 512-byte buffer, terminator included, arrive cut short.
            res.columns.push_back({std::string(reinterpret_cast<const char*>(name))});
            kinds.push_back(kind_of(type));
        }
        for (;;) {
            step("fetch");
            SQLRETURN rc = odbc().SQLFetch(st);
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) fail_stmt(st);
            std::vector<Value> row;
            row.reserve(kinds.size());
            for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(ncol); ++c) {
                SQLLEN ind = 0;
                switch (kinds[c - 1]) {
                case Kind::Int: {
                    SQLBIGINT v = 0;
                    // For fixed-size C types the buffer length is ignored, so 0 is passed.
                    if (!SQL_SUCCEEDED(odbc().SQLGetData(st, c, SQL_C_SBIGINT, &v, 0, &ind))) fail_stmt(st);
                    row.push_back(ind == SQL_NULL_DATA ? Value() : Value::integer(v));
                    break;
                }
                case Kind::Dbl: {
                    double v = 0;
                    if (!SQL_SUCCEEDED(odbc().SQLGetData(st, c, SQL_C_DOUBLE, &v, 0, &ind))) fail_stmt(st);
                    row.push_back(ind == SQL_NULL_DATA ? Value() : Value::floating(v));
                    break;
                }
                case Kind::Stamp: {
                    SQL_TIMESTAMP_STRUCT t{};
                    if (!SQL_SUCCEEDED(odbc().SQLGetData(st, c, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &ind))) fail_stmt(st);
                    if (ind == SQL_NULL_DATA) {
                        row.emplace_back();
                    } else {
                        row.push_back(Value::date_time(DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second,
                                                                static_cast<int>(t.fraction / 1000000u)}));
                    }
                    break;
                }
                case Kind::Bin: {
                    std::string bytes;
                    if (read_long(st, c, SQL_C_BINARY, bytes))
                        row.push_back(Value::blob(Blob(bytes.begin(), bytes.end())));
                    else
                        row.emplace_back();
                    break;
                }
                // Decimal columns are read as text, so no digits pass through double. A text that
                // Decimal::parse rejects is kept as text rather than lost.
                case Kind::Dec:
                case Kind::Text: {
                    std::string text;
                    if (!read_long(st, c, SQL_C_CHAR, text)) {
                        row.emplace_back();
                    } else if (kinds[c - 1] == Kind::Dec) {
                        auto d = Decimal::parse(text);
                        row.push_back(d ? Value::decimal(*d) : Value::text(std::move(text)));
                    } else {
                        row.push_back(Value::text(std::move(text)));
                    }
                    break;
                }
                }
            }
            res.rows.push_back(std::move(row));
        }
    }
};

}  // namespace

// The constructor connects, so a data source that cannot be reached throws from here and no
// backend is returned.
std::unique_ptr<Backend> open_odbc(const std::string& conn) { return std::make_unique<OdbcBackend>(conn); }

}  // namespace tarvex::data::detail
