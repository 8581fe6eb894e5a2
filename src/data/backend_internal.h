#pragma once
// What a database backend offers the connection and the queries. Internal to
// the data layer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"
#include "data/field.h"
#include "data/value.h"

namespace tarvex::data::detail {

struct Column {
    std::string name;
};

struct Result {
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
    std::int64_t rows_affected = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    //! Runs `sql` with positional values for its '?' markers. With
    //! `want_rows` the rows of the (first) result are read.
    virtual Result run(std::string_view sql, const std::vector<Value>& params, bool want_rows) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool in_transaction() const = 0;

    //! Fault injection: the nth step from now fails once.
    void arm_fault(int nth) { fault_countdown_ = nth; }
    //! Whether an armed fault has not been reached yet.
    bool fault_pending() const { return fault_countdown_ > 0; }

protected:
    //! Called before every database step; throws when an armed fault is due.
    void step(const char* what);

private:
    int fault_countdown_ = 0;
};

//! The SQLite file at `path`, in the journal mode it has; `write_ahead_log`
//! switches a file in the rollback journal to the write-ahead log for good.
//! Whether a database message says that the statement cannot run inside a
//! transaction: SQLite's "cannot VACUUM from within a transaction", "cannot
//! change into wal mode from within a transaction", "Safety level may not be
//! changed inside a transaction" and the like (also through its ODBC driver).
inline bool refuses_transaction_message(std::string_view message) {
    return message.find("within a transaction") != std::string_view::npos ||
           message.find("inside a transaction") != std::string_view::npos;
}

std::unique_ptr<Backend> open_sqlite(const std::string& path, bool write_ahead_log = false);
std::unique_ptr<Backend> open_odbc(const std::string& odbc_connection_string);

}  // namespace tarvex::data::detail
