#pragma once
// One database connection, opened from a connection string in the OLE DB
// form that hosts and config.ini carry:
//
//   Provider=SQLite;Data Source=FILE          embedded SQLite database
//   Provider=SQLOLEDB.1;Data Source=host[,port];Initial Catalog=db;
//     User ID=u;Password=p                    SQL Server through ODBC
//     (also SQLOLEDB, SQLNCLI*, MSOLEDBSQL*; the ODBC driver is the setting
//     TARVEX_ODBC_DRIVER, default FreeTDS)
//   Provider=MSDASQL;DSN=...|Driver=...;...   any ODBC data source, the other
//                                             keys passed to ODBC as they are
//
// Every failure is a tarvex::Error whose message carries the server's own
// text; neither the connection string nor a password ever appears in one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/value.h"

namespace tarvex::data {

namespace detail {
class Backend;
}

enum class BackendKind { None, SQLite, Odbc };

//! Code of the tarvex::Error of a statement that cannot run inside a
//! transaction, thrown when one was open (VACUUM on SQLite; ALTER DATABASE,
//! BACKUP, RESTORE, RECONFIGURE and full-text DDL on SQL Server): rolled
//! back, the same text may run outside one.
inline constexpr int kErrorNeedsNoTransaction = 1001;

//! One key of a connection string; keys keep the spelling they were given.
struct ConnectionKey {
    std::string key;
    std::string value;
};

//! Splits "k1=v1;k2=v2" by the OLE DB rules: keys trimmed and compared
//! without regard to letter case, a value may be quoted with " or ' (the
//! quote doubled inside), empty parts are skipped. Throws tarvex::Error for a
//! part without '=' or an unterminated quote (the message never holds values).
std::vector<ConnectionKey> parse_connection_string(std::string_view text);

//! The connection string with the values of Password, PWD and every other
//! secret key replaced by "***": the only form that may be logged.
std::string mask_connection_string(std::string_view text);

//! The ODBC connection string the SQL Server and MSDASQL providers hand to the
//! driver manager (for tests and diagnostics; it holds the password).
std::string odbc_connection_string(std::string_view ole_db_text);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    //! The connection string used by the next open(); closes nothing.
    void set_connection_string(std::string text);
    const std::string& connection_string() const { return connection_string_; }

    //! Opens with the current connection string (closing first when open).
    void open();
    //! Closes; never throws. An open transaction is rolled back.
    void close() noexcept;
    bool connected() const;
    BackendKind backend_kind() const;
    //! The real path of the embedded database file last opened (kept after
    //! close, so that its folder can be kept safe while reconnecting); empty
    //! for a server database or before the first open.
    const std::string& database_file() const { return database_file_; }

    void begin_transaction();
    void commit();
    void rollback();  //!< does nothing when no transaction is open
    bool in_transaction() const;

    //! Runs a statement text that returns no rows (several statements
    //! separated by ';' on the embedded backend) with positional values for
    //! its '?' markers; answers the rows affected by the last statement.
    std::int64_t execute(std::string_view sql, const std::vector<Value>& params = {});

    //! Makes the nth database step from now (prepare, execute, fetch,
    //! transaction command; 1 = the next one) fail with an error, once. Lets
    //! tests prove that a failure half-way leaves no half-written data.
    void inject_fault(int nth_step);
    //! Whether the fault of inject_fault is still to come: the steps taken
    //! since were fewer than it waits for (false once the backend is closed).
    bool fault_pending() const;

    //! The backend, for the query and dataset classes of this layer.
    detail::Backend& backend();

private:
    std::string connection_string_;
    std::string database_file_;
    std::unique_ptr<detail::Backend> backend_;
    BackendKind kind_ = BackendKind::None;
};

}  // namespace tarvex::data
