/*
 * Turns SQL text with `:name` placeholders into text with `?` markers plus an ordered list of
 * parameter names, then runs that text on the connection's backend with the values bound in the
 * same order. open() reads the whole result and builds the fields in one of two ways. With no
 * declared fields, it takes the result columns and guesses their types. With declared fields, it
 * maps each stored one to a column by name, converts every value, and lets the calculation handler
 * fill calculated fields row by row. The rows then go to RowDataset::install. set_sql, set_fields,
 * open and execute each close the query first, and parse_params must follow any change to the text
 * or parse mode so bound_sql_ and params_ match sql_.
 */
#include "data/query.h"

#include <cctype>

#include "data/backend_internal.h"
#include "data/connection.h"
#include "platform/error.h"

namespace tarvex::data {
namespace {

// Bytes 0x80 and up count as name characters, so a name with non-ASCII characters such as :结果ID
// stays whole; the unsigned cast keeps isalnum defined for those bytes.
bool name_char(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_' || c == '$' || c == '#';
}

// Column names made unique the way result fields are named: a repeated name
// gets "_1", "_2", ... (the second 结果ID of a join becomes 结果ID_1).
std::vector<std::string> unique_names(const std::vector<detail::Column>& columns) {
    std::vector<std::string> names;
    names.reserve(columns.size());
    auto taken = [&](const std::string& n) {
        for (const auto& x : names)
            if (same_name(x, n)) return true;
        return false;
    };
    for (const auto& c : columns) {
        std::string n = c.name;
        // Example: columns id, id_1, id give id, id_1, id_2, because the third tries id, then
        // id_1, both taken; taken follows same_name's rules.
        for (int k = 1; taken(n); ++k) n = c.name + "_" + std::to_string(k);
        names.push_back(std::move(n));
    }
    return names;
}

// Null and any kind not listed map to Text.
FieldType type_of(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Integer: return FieldType::Integer;
    case ValueKind::Float: return FieldType::Float;
    case ValueKind::Decimal: return FieldType::Decimal;
    case ValueKind::Blob: return FieldType::Blob;
    case ValueKind::DateTime: return FieldType::DateTime;
    default: return FieldType::Text;
    }
}

}  // namespace

ParsedSql parse_named_params(std::string_view s) {
    ParsedSql out;
    out.text.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        // Quoted text is copied unchanged; inside '' or "" a doubled quote is an escape and does
        // not close, while brackets have no escape; an unclosed quote runs to the end of the text.
        if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == close) {
                    if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.text.append(s.substr(i, j - i));
            i = j;
            continue;
        }
        // A line comment is copied up to, not including, the newline, which the next pass copies
        // as an ordinary character.
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            std::size_t j = s.find('\n', i);
            if (j == std::string_view::npos) j = s.size();
            out.text.append(s.substr(i, j - i));
            i = j;
            continue;
        }
        // An unclosed block comment runs to the end of the text.
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            std::size_t j = s.find("*/", i + 2);
            j = j == std::string_view::npos ? s.size() : j + 2;
            out.text.append(s.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == ':') {
            // `::` is copied as is, so `x::int` is never read as a parameter.
            if (i + 1 < s.size() && s[i + 1] == ':') {
                out.text.append("::");
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            while (j < s.size() && name_char(s[j])) ++j;
            // A colon not followed by a name character falls through and is copied as itself;
            // `:id,` adds "id" to names and writes `?`.
            if (j > i + 1) {
                // Every occurrence adds an entry, so a name used twice appears twice, one per `?`.
                out.names.emplace_back(s.substr(i + 1, j - i - 1));
                out.text += '?';
                i = j;
                continue;
            }
        }
        out.text += c;
        ++i;
    }
    return out;
}

const Value& CalcRecord::value(std::string_view name) const {
    int i = find_field(fields_, name);
    if (i < 0) throw Error("field '" + std::string(name) + "' not found");
    return row_[static_cast<std::size_t>(i)];
}

const Value& CalcRecord::value(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= row_.size()) throw Error("field index out of range");
    return row_[static_cast<std::size_t>(index)];
}

void CalcRecord::set(std::string_view name, const Value& v) {
    int i = find_field(fields_, name);
    if (i < 0) throw Error("field '" + std::string(name) + "' not found");
    set(i, v);
}

void CalcRecord::set(int index, const Value& v) {
    if (index < 0 || static_cast<std::size_t>(index) >= row_.size()) throw Error("field index out of range");
    // The value is converted to the field's type and size; conversion errors reach the calculation
    // handler's caller unchanged.
    row_[static_cast<std::size_t>(index)] = convert_for_field(fields_[static_cast<std::size_t>(index)], v);
}

Query::Query(std::string name, Connection* connection) : RowDataset(std::move(name)), connection_(connection) {}

void Query::set_sql(std::string sql) {
    // Closing first means an open result never stays paired with text that did not produce it.
    close();
    sql_ = std::move(sql);
    parse_params();
}

void Query::set_param_check(bool on) {
    param_check_ = on;
    parse_params();
}

void Query::parse_params() {
    // The old list is kept aside so values of names still present carry over to the new list; with
    // parsing off, params_ stays empty and the text is sent unchanged.
    std::vector<Param> old = std::move(params_);
    params_.clear();
    if (!param_check_) {
        bound_sql_ = sql_;
        return;
    }
    ParsedSql parsed = parse_named_params(sql_);
    bound_sql_ = std::move(parsed.text);
    for (auto& n : parsed.names) {
        Param p{std::move(n), Value()};
        for (const auto& o : old)
            if (same_name(o.name, p.name)) p.value = o.value;
        params_.push_back(std::move(p));
    }
}

// All entries of the name are set, so repeated occurrences always bind the same value.
void Query::set_param(std::string_view name, Value v) {
    bool found = false;
    for (auto& p : params_)
        if (same_name(p.name, name)) {
            p.value = v;
            found = true;
        }
    if (!found) throw Error(name_ + ": parameter '" + std::string(name) + "' not found");
}

void Query::set_param(int index, Value v) {
    if (index < 0 || index >= param_count()) throw Error(name_ + ": parameter index out of range");
    // A name used twice is one parameter.
    std::string n = params_[static_cast<std::size_t>(index)].name;
    set_param(n, std::move(v));
}

std::vector<Value> Query::param_values() const {
    std::vector<Value> v;
    v.reserve(params_.size());
    for (const auto& p : params_) v.push_back(p.value);
    return v;
}

void Query::set_fields(std::vector<FieldDef> fields) {
    close();
    declared_ = std::move(fields);
}

Connection& Query::require_connection() const {
    if (!connection_) throw Error(name_ + ": no connection");
    if (!connection_->connected()) throw Error(name_ + ": the database connection is closed");
    return *connection_;
}

void Query::open() {
    close();
    Connection& conn = require_connection();
    detail::Result res = conn.backend().run(bound_sql_, param_values(), true);
    // A statement without columns cannot be opened; such statements go through execute().
    if (res.columns.empty()) throw Error(name_ + ": the statement returns no rows to open");
    // Unique names let duplicate join columns be found and matched separately.
    std::vector<std::string> names = unique_names(res.columns);

    if (declared_.empty()) {
        std::vector<FieldDef> fields;
        fields.reserve(names.size());
        // A column's type comes from its first non-null value; an all-null column or an empty
        // result keeps the type FieldDef starts with.
        for (std::size_t c = 0; c < names.size(); ++c) {
            FieldDef f{names[c]};
            for (const auto& row : res.rows)
                if (!row[c].is_null()) {
                    f.type = type_of(row[c]);
                    break;
                }
            fields.push_back(std::move(f));
        }
        install(std::move(fields), std::move(res.rows));
        return;
    }

    // Declared fields: find each stored one among the columns.
    std::vector<int> source(declared_.size(), -1);
    bool any_calculated = false;
    for (std::size_t f = 0; f < declared_.size(); ++f) {
        if (declared_[f].calculated) {
            any_calculated = true;
            continue;
        }
        for (std::size_t c = 0; c < names.size(); ++c)
            if (same_name(names[c], declared_[f].name)) {
                source[f] = static_cast<int>(c);
                break;
            }
        // A missing stored field fails before any row is converted.
        if (source[f] < 0) throw Error(name_ + ": field '" + declared_[f].name + "' not found");
    }
    std::vector<std::vector<Value>> rows;
    rows.reserve(res.rows.size());
    int number = 0;
    for (auto& in : res.rows) {
        std::vector<Value> row(declared_.size());
        for (std::size_t f = 0; f < declared_.size(); ++f) {
            if (source[f] < 0) continue;
            Value& v = in[static_cast<std::size_t>(source[f])];
            try {
                row[f] = convert_for_field(declared_[f], v);
            } catch (const Error& e) {
                // Conversion errors are rethrown with the query name in front.
                throw Error(name_ + ": " + e.what());
            }
        }
        // number is 1-based, matching CalcRecord::record_number.
        ++number;
        // The handler runs only when a calculated field exists and a handler is set; it sees the
        // converted stored values and writes into row before the row is moved.
        if (any_calculated && calc_) {
            CalcRecord rec(declared_, row, number);
            calc_(rec);
        }
        rows.push_back(std::move(row));
    }
    // declared_ is passed by copy, so the list stays for the next open.
    install(declared_, std::move(rows));
}

std::int64_t Query::execute() {
    close();
    // execute() also closes any open result and returns the backend's rows_affected.
    return require_connection().backend().run(bound_sql_, param_values(), false).rows_affected;
}

// reset() keeps fields_, so the field list survives close.
void Query::close() noexcept { reset(); }

}  // namespace tarvex::data
