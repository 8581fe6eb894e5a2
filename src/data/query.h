#pragma once
// A query on a connection: SQL text with named parameters, opened into a
// client-side result (every row read at once) or executed for the rows it
// changes.
//
// Parameters are written `:name` in the text (not inside quotes; `::` and
// colons inside quoted text stay as they are). Their values are always bound,
// never pasted into the statement. With parameter parsing off the text is sent
// unchanged and colons mean nothing.
//
// Declared fields (set_fields) make the query expose exactly those fields:
// opening fails when the result lacks one of the stored fields or holds a
// value that cannot take its type; text is cut to the field size in code-page
// bytes. Calculated fields are filled, once per row right after the rows are
// read, by the calculation handler.
//
// Writing: the library writes rows with statements (Connection::execute or an
// executed Query with bound parameters), not through an editable result.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/field.h"
#include "data/row_dataset.h"
#include "data/value.h"

namespace tarvex::data {

class Connection;

//! The row being calculated: its stored values and the calculated ones to set.
class CalcRecord {
public:
    CalcRecord(const std::vector<FieldDef>& fields, std::vector<Value>& row, int record_number)
        : fields_(fields), row_(row), record_number_(record_number) {}
    //! Value of a field by name (letter case ignored); throws tarvex::Error
    //! naming the field when it is absent.
    const Value& value(std::string_view name) const;
    const Value& value(int index) const;
    //! Sets a field of the row, converted to its type and size.
    void set(std::string_view name, const Value& value);
    void set(int index, const Value& value);
    //! 1-based position of the row in the result.
    int record_number() const { return record_number_; }

private:
    const std::vector<FieldDef>& fields_;
    std::vector<Value>& row_;
    int record_number_;
};

using CalcHandler = std::function<void(CalcRecord& record)>;

//! A named parameter of a query.
struct Param {
    std::string name;
    Value value;
};

class Query : public RowDataset {
public:
    explicit Query(std::string name = {}, Connection* connection = nullptr);

    void set_connection(Connection* connection) { connection_ = connection; }
    Connection* connection() const { return connection_; }

    //! Sets the SQL text (closing the query) and parses its parameters when
    //! parameter parsing is on. Parameter values of the same name are kept.
    void set_sql(std::string sql);
    const std::string& sql() const { return sql_; }
    //! Parameter parsing (on by default). Changing it re-parses the text.
    void set_param_check(bool on);
    bool param_check() const { return param_check_; }

    const std::vector<Param>& params() const { return params_; }
    int param_count() const { return static_cast<int>(params_.size()); }
    //! Sets every parameter of that name (letter case ignored); throws
    //! tarvex::Error when the text has no such parameter.
    void set_param(std::string_view name, Value value);
    void set_param(int index, Value value);

    //! Declared fields; an empty list means the result's own columns.
    void set_fields(std::vector<FieldDef> fields);
    const std::vector<FieldDef>& declared_fields() const { return declared_; }
    void set_calc_handler(CalcHandler handler) { calc_ = std::move(handler); }

    //! Runs the statement and reads every row; throws tarvex::Error (the
    //! query is then closed). Filter and filtering state are kept.
    void open();
    //! Runs a statement that returns no rows; answers the rows affected.
    std::int64_t execute();
    void close() noexcept;

private:
    Connection& require_connection() const;
    std::string sql_;
    std::string bound_sql_;  //!< the text with '?' for each parameter
    std::vector<Param> params_;
    bool param_check_ = true;
    std::vector<FieldDef> declared_;
    CalcHandler calc_;
    Connection* connection_ = nullptr;
    void parse_params();
    std::vector<Value> param_values() const;
};

//! Splits a statement into the text sent to the server (`?` for every
//! parameter) and the parameter names in order of appearance.
struct ParsedSql {
    std::string text;
    std::vector<std::string> names;
};
ParsedSql parse_named_params(std::string_view sql);

}  // namespace tarvex::data
