/*
 * Turns OLE DB connection strings into an open database backend. parse_connection_string splits
 * the text into an ordered key list, which the other functions read through find_key, and
 * provider_of chooses SQLite, SQL Server or generic ODBC from it. A SQLite file is opened
 * directly. The other two providers are rewritten into an ODBC connection string by
 * sql_server_odbc or generic_odbc and passed to open_odbc. Connection owns the resulting backend,
 * and every statement or transaction call reaches it through backend(), which throws once the
 * connection is closed.
 */
#include "data/connection.h"

#include <algorithm>

#include "data/backend_internal.h"
#include "data/field.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace tarvex::data {
namespace {

// Removes only blanks, tabs, CR and LF from both ends; a text made only of these gives the empty
// string.
std::string trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Keys whose values mask_connection_string replaces by "***", compared by same_name.
bool secret_key(std::string_view key) {
    return same_name(key, "password") || same_name(key, "pwd") || same_name(key, "extended properties");
}

// The pointer refers into `keys` and stays valid only while that vector is unchanged. For
// "PWD=a;pwd=b" it points at "b".
const std::string* find_key(const std::vector<ConnectionKey>& keys, std::string_view key) {
    // The last occurrence wins, as with the OLE DB parser.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (same_name(it->key, key)) return &it->value;
    return nullptr;
}

// An ODBC attribute value, braced when it holds characters that would end it.
std::string odbc_value(std::string_view v) {
    // A value is plain when it holds none of ; { } = and has no blank at either end; the empty
    // value is plain. Otherwise it is braced with each '}' doubled, so "a}b" becomes "{a}}b}".
    bool plain = v.find_first_of(";{}=") == std::string_view::npos && (v.empty() || (v.front() != ' ' && v.back() != ' '));
    if (plain) return std::string(v);
    std::string r = "{";
    for (char c : v) {
        r += c;
        if (c == '}') r += '}';
    }
    return r + "}";
}

enum class Provider { SQLite, SqlServer, Odbc };

// "sqlite" must match whole, but the SQL Server and ODBC names match as prefixes, so "SQLOLEDB.1"
// and "SQLNCLI11" are both SQL Server.
Provider provider_of(const std::vector<ConnectionKey>& keys) {
    const std::string* p = find_key(keys, "provider");
    if (!p || trim(*p).empty()) {
        // Without a provider the OLE DB layer takes the ODBC one.
        if (find_key(keys, "dsn") || find_key(keys, "driver")) return Provider::Odbc;
        throw Error("the connection string names no Provider");
    }
    std::string name = trim(*p);
    if (same_name(name, "sqlite")) return Provider::SQLite;
    for (const char* sql_server : {"sqloledb", "sqlncli", "msoledbsql"})
        if (platform::ascii_istarts_with(name, sql_server)) return Provider::SqlServer;
    if (platform::ascii_istarts_with(name, "msdasql")) return Provider::Odbc;
    throw Error("database provider \"" + name + "\" is not supported (use SQLite, SQLOLEDB or MSDASQL)");
}

std::string sql_server_odbc(const std::vector<ConnectionKey>& keys) {
    // The driver name decides how host and port are written below: a name containing FreeTDS or
    // TDSODBC, in any letter case, gets separate Server and Port keys.
    std::string driver = platform::setting("TARVEX_ODBC_DRIVER", "FreeTDS");
    const bool freetds = platform::ascii_ifind(driver, "FREETDS") != std::string_view::npos ||
                         platform::ascii_ifind(driver, "TDSODBC") != std::string_view::npos;
    // A driver containing '/' is taken as a library path and braced only when odbc_value needs it;
    // a driver name is always braced, so the default gives "Driver={FreeTDS};".
    std::string out = "Driver=" + (driver.find('/') != std::string::npos ? odbc_value(driver) : "{" + driver + "}") + ";";

    // Data Source is preferred over Server. A "tcp:" prefix in any case is dropped, and "tcp:db1,
    // 1433" yields host "db1" and port "1433".
    std::string source = trim(find_key(keys, "data source") ? *find_key(keys, "data source")
                                                             : (find_key(keys, "server") ? *find_key(keys, "server") : ""));
    if (platform::ascii_istarts_with(source, "tcp:")) source = source.substr(4);
    std::string host = source, port;
    if (auto comma = source.find(','); comma != std::string::npos) {
        host = trim(source.substr(0, comma));
        port = trim(source.substr(comma + 1));
    }
    // "." and "(local)" name the machine itself.
    if (host.empty() || host == "." || same_name(host, "(local)")) host = "localhost";
    // FreeTDS receives the port as its own key and is told to exchange text as UTF-8; other
    // drivers receive "host,port" in Server.
    if (freetds) {
        out += "Server=" + odbc_value(host) + ";";
        if (!port.empty()) out += "Port=" + odbc_value(port) + ";";
        out += "ClientCharset=UTF-8;";
    } else {
        out += "Server=" + odbc_value(port.empty() ? host : host + "," + port) + ";";
    }
    // For each pair of OLE DB and ODBC spellings the OLE DB key wins. An absent key leaves its
    // attribute out entirely.
    if (auto v = find_key(keys, "initial catalog")) out += "Database=" + odbc_value(*v) + ";";
    else if (auto d = find_key(keys, "database")) out += "Database=" + odbc_value(*d) + ";";
    if (auto v = find_key(keys, "user id")) out += "UID=" + odbc_value(*v) + ";";
    else if (auto u = find_key(keys, "uid")) out += "UID=" + odbc_value(*u) + ";";
    if (auto v = find_key(keys, "password")) out += "PWD=" + odbc_value(*v) + ";";
    else if (auto p = find_key(keys, "pwd")) out += "PWD=" + odbc_value(*p) + ";";
    // Integrated Security (a Windows logon) has no meaning here: a user and
    // password must be given.
    return out;
}

// Copies the keys in order, dropping Provider and Persist Security Info and renaming four OLE DB
// keys. For example "Provider=MSDASQL;Data Source=x;User ID=u" becomes "DSN=x;UID=u;". Extended
// Properties is spliced in raw, with a ';' added when it lacks one.
std::string generic_odbc(const std::vector<ConnectionKey>& keys) {
    std::string out;
    for (const auto& k : keys) {
        if (same_name(k.key, "provider") || same_name(k.key, "persist security info")) continue;
        if (same_name(k.key, "extended properties")) {
            out += k.value;
            if (!k.value.empty() && k.value.back() != ';') out += ';';
            continue;
        }
        std::string key = k.key;
        if (same_name(key, "data source")) key = "DSN";
        else if (same_name(key, "user id")) key = "UID";
        else if (same_name(key, "password")) key = "PWD";
        else if (same_name(key, "initial catalog")) key = "DATABASE";
        out += key + "=" + odbc_value(k.value) + ";";
    }
    return out;
}

}  // namespace

// At each step the next '=' or ';' decides the part: a part with no '=' must be blank and is then
// skipped, so ";;a=1" gives one key. Error messages number the part as the keys so far plus one,
// and name at most a key, never a value.
std::vector<ConnectionKey> parse_connection_string(std::string_view text) {
    std::vector<ConnectionKey> keys;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t eq = text.find_first_of("=;", i);
        if (eq == std::string_view::npos || text[eq] == ';') {
            std::size_t end = eq == std::string_view::npos ? text.size() : eq;
            if (!trim(text.substr(i, end - i)).empty())
                throw Error("malformed connection string: part " + std::to_string(keys.size() + 1) + " has no '='");
            i = end + 1;
            continue;
        }
        std::string key = trim(text.substr(i, eq - i));
        if (key.empty()) throw Error("malformed connection string: part " + std::to_string(keys.size() + 1) + " has no key");
        std::size_t j = eq + 1;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
        std::string value;
        // A doubled quote stands for one, so 'it''s' gives "it's". After the closing quote only
        // blanks may come before ';' or the end of the text.
        if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
            const char q = text[j++];
            bool closed = false;
            while (j < text.size()) {
                if (text[j] == q) {
                    if (j + 1 < text.size() && text[j + 1] == q) {
                        value += q;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += text[j++];
            }
            if (!closed) throw Error("malformed connection string: unterminated quote in the value of " + key);
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
            if (j < text.size() && text[j] != ';')
                throw Error("malformed connection string: text after the quoted value of " + key);
            // Skips the ';'. At the end of the text i passes text.size(), which ends the loop.
            i = j + 1;
        } else {
            // An unquoted value runs to the next ';', so it may hold '=': "a=b=c" gives key "a"
            // with value "b=c".
            std::size_t end = text.find(';', j);
            if (end == std::string_view::npos) end = text.size();
            // Values are taken as they stand, blanks inside included.
            value = std::string(text.substr(j, end - j));
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
            i = end + 1;
        }
        keys.push_back({std::move(key), std::move(value)});
    }
    return keys;
}

// Any parse failure yields a fixed placeholder, so no piece of an unparsable text reaches a log.
// Extended Properties is masked recursively and quoted. Keys keep their given spelling, and the
// ';' after the last key is dropped.
std::string mask_connection_string(std::string_view text) {
    std::vector<ConnectionKey> keys;
    try {
        keys = parse_connection_string(text);
    } catch (const Error&) {
        return "(malformed connection string)";
    }
    std::string out;
    for (const auto& k : keys) {
        out += k.key + "=";
        if (same_name(k.key, "extended properties")) out += "\"" + mask_connection_string(k.value) + "\"";
        else out += secret_key(k.key) ? "***" : k.value;
        out += ";";
    }
    if (!out.empty()) out.pop_back();
    return out;
}

std::string odbc_connection_string(std::string_view ole_db_text) {
    auto keys = parse_connection_string(ole_db_text);
    switch (provider_of(keys)) {
    case Provider::SqlServer: return sql_server_odbc(keys);
    case Provider::Odbc: return generic_odbc(keys);
    case Provider::SQLite: break;
    }
    // SQLite has no ODBC form, so asking for one throws.
    throw Error("the SQLite provider does not go through ODBC");
}

Connection::Connection() = default;
// Closing here rolls back a transaction left open.
Connection::~Connection() { close(); }

void Connection::set_connection_string(std::string text) { connection_string_ = std::move(text); }

// The connection is closed first, so any failure below leaves it closed; backend_ is assigned only
// when opening succeeds.
void Connection::open() {
    close();
    if (trim(connection_string_).empty()) throw Error("no connection string has been set");
    auto keys = parse_connection_string(connection_string_);
    switch (provider_of(keys)) {
    case Provider::SQLite: {
        const std::string* source = find_key(keys, "data source");
        if (!source || trim(*source).empty()) throw Error("the connection string names no Data Source");
        // The Data Source may be written in Windows form and is converted to a native path.
        const std::string file = platform::native_path(trim(*source));
        // The one key of the embedded database beyond its file: a file in the
        // rollback journal stays in it unless "Journal Mode=WAL" asks.
        bool write_ahead_log = false;
        if (const std::string* journal = find_key(keys, "journal mode"); journal && !trim(*journal).empty()) {
            if (!same_name(trim(*journal), "wal"))
                throw Error("Journal Mode=" + trim(*journal) +
                            " is not supported: WAL switches the file to the write-ahead log; without the key "
                            "the file keeps its journal mode");
            write_ahead_log = true;
        }
        backend_ = detail::open_sqlite(file, write_ahead_log);
        kind_ = BackendKind::SQLite;
        // Falls back to the path as given when its real path cannot be resolved.
        database_file_ = platform::real_path(file).value_or(file);
        break;
    }
    case Provider::SqlServer:
    case Provider::Odbc: {
        // This text holds the password, so it is overwritten with zeros after the attempt, whether
        // or not it succeeds. A failure is rethrown with the backend's message behind a fixed
        // prefix.
        std::string odbc = odbc_connection_string(connection_string_);
        try {
            backend_ = detail::open_odbc(odbc);
        } catch (const Error& e) {
            std::fill(odbc.begin(), odbc.end(), '\0');
            throw Error(std::string("cannot connect through ODBC: ") + e.what());
        }
        std::fill(odbc.begin(), odbc.end(), '\0');
        kind_ = BackendKind::Odbc;
        database_file_.clear();
        break;
    }
    }
}

// A rollback failure is swallowed so that close keeps its noexcept promise. The backend is
// released in every case.
void Connection::close() noexcept {
    if (!backend_) return;
    try {
        backend_->rollback();
    } catch (...) {
    }
    backend_.reset();
}

bool Connection::connected() const { return backend_ != nullptr; }

// kind_ is not reset by close, so the answer depends on backend_.
BackendKind Connection::backend_kind() const { return backend_ ? kind_ : BackendKind::None; }

// begin_transaction, commit, execute and inject_fault go through here and throw on a closed
// connection. rollback, in_transaction and fault_pending instead do nothing, or answer false.
detail::Backend& Connection::backend() {
    if (!backend_) throw Error("the database connection is closed");
    return *backend_;
}

void Connection::begin_transaction() {
    // Nested transactions are refused rather than passed on to the backend.
    if (backend().in_transaction()) throw Error("a transaction is already open");
    backend().begin();
}
void Connection::commit() {
    if (!backend().in_transaction()) throw Error("no transaction is open");
    backend().commit();
}
void Connection::rollback() {
    if (backend_) backend_->rollback();
}
bool Connection::in_transaction() const { return backend_ && backend_->in_transaction(); }

std::int64_t Connection::execute(std::string_view sql, const std::vector<Value>& params) {
    // Asks for no rows and returns only the count the backend reports.
    return backend().run(sql, params, false).rows_affected;
}

void Connection::inject_fault(int nth_step) { backend().arm_fault(nth_step); }
bool Connection::fault_pending() const { return backend_ && backend_->fault_pending(); }

}  // namespace tarvex::data
