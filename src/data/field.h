#pragma once
// Declared fields of a dataset: name, type and size. A dataset with a
// declared field list exposes exactly those fields in that order; values are
// converted to the field's type when they are stored (text cut to its size in
// code-page bytes, decimals rounded to their scale).
#include <string>
#include <string_view>
#include <vector>

#include "data/value.h"
#include "platform/ascii.h"

namespace tarvex::data {

enum class FieldType { Integer, Float, Decimal, Text, Blob, DateTime };

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;              //!< text: most code-page bytes kept (0 = no limit)
    int precision = 0;         //!< decimal: digits in all
    int scale = 0;             //!< decimal: digits after the point (at most 4)
    bool fixed = false;        //!< fixed-width text (stored without padding)
    bool calculated = false;   //!< filled by the dataset's calculation handler

    static FieldDef integer(std::string name) { return {std::move(name), FieldType::Integer}; }
    static FieldDef floating(std::string name) { return {std::move(name), FieldType::Float}; }
    static FieldDef decimal(std::string name, int precision, int scale) {
        return {std::move(name), FieldType::Decimal, 0, precision, scale};
    }
    static FieldDef text(std::string name, int size) {
        return {std::move(name), FieldType::Text, size};
    }
    static FieldDef fixed_text(std::string name, int size) {
        return {std::move(name), FieldType::Text, size, 0, 0, true};
    }
    static FieldDef blob(std::string name) { return {std::move(name), FieldType::Blob}; }
    static FieldDef date_time(std::string name) { return {std::move(name), FieldType::DateTime}; }
    //! The same field marked as calculated.
    FieldDef calc() const {
        FieldDef f = *this;
        f.calculated = true;
        return f;
    }
};

//! `value` converted for storage in `field`: null stays null; text is cut to
//! the field size; numbers and text become the field's number type; blobs
//! only go to blob or text fields. Throws tarvex::Error naming the field when
//! the value cannot take the field's type (text "abc" into an integer).
Value convert_for_field(const FieldDef& field, Value value);

//! Position of `name` in `fields` without regard to letter case, -1 when absent.
int find_field(const std::vector<FieldDef>& fields, std::string_view name);

//! Whether two names of fields, datasets or connection keys are the same:
//! ASCII letters folded, other characters (Chinese ones included) compared
//! as they are, whatever the locale.
inline bool same_name(std::string_view a, std::string_view b) noexcept { return platform::ascii_iequals(a, b); }

}  // namespace tarvex::data
