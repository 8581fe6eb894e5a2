/*
 * Converts values to the type and size a declared field stores, and finds fields by name.
 * convert_for_field takes one branch per field type. Numbers and texts bound for integer and
 * decimal fields pass through the file-local to_decimal, so both read them alike. Every refusal
 * ends in mismatch, which throws an Error naming the field, the type expected, the value's kind
 * and up to 40 code-page bytes of its text.
 */
#include "data/field.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/error.h"

namespace tarvex::data {
namespace {

[[noreturn]] void mismatch(const FieldDef& f, const char* expected, const Value& v) {
    // Indexed by the numeric value of the ValueKind, so the order of this list must follow the
    // enum's order.
    static const char* const kinds[] = {"null", "integer", "float", "decimal", "text", "blob", "date-time"};
    throw Error("type mismatch for field '" + f.name + "': expecting " + expected + ", got " +
                kinds[static_cast<int>(v.kind())] + (v.text_ptr() ? " '" + platform::codepage_prefix(*v.text_ptr(), 40) + "'" : ""));
}

std::optional<Decimal> to_decimal(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Integer: return Decimal{*v.int_ptr() * Decimal::kScale};
    // Infinity and NaN have no decimal form, so they count as not a number and the caller reports
    // a mismatch.
    case ValueKind::Float: return std::isfinite(*v.float_ptr()) ? std::optional(Decimal::from_double(*v.float_ptr())) : std::nullopt;
    case ValueKind::Decimal: return *v.decimal_ptr();
    case ValueKind::Text: {
        // Only spaces are trimmed, so " 12 " parses, while a tab or line break is left for
        // Decimal::parse to judge.
        std::string_view t = *v.text_ptr();
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        return Decimal::parse(t);
    }
    default: return std::nullopt;
    }
}

}  // namespace

int find_field(const std::vector<FieldDef>& fields, std::string_view name) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (same_name(fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

Value convert_for_field(const FieldDef& f, Value v) {
    if (v.is_null()) return v;
    switch (f.type) {
    case FieldType::Integer: {
        if (v.kind() == ValueKind::Integer) return v;
        auto d = to_decimal(v);
        // A value becomes an integer only when it has no fraction: text "12.0" gives 12, while
        // "12.5" or "abc" throws.
        if (!d || d->scaled % Decimal::kScale != 0) mismatch(f, "integer", v);
        return Value::integer(d->scaled / Decimal::kScale);
    }
    case FieldType::Float: {
        if (v.kind() == ValueKind::Float) return v;
        if (v.kind() == ValueKind::Integer || v.kind() == ValueKind::Decimal) return Value::floating(v.to_double());
        if (v.kind() == ValueKind::Text) {
            const std::string& t = *v.text_ptr();
            char* end = nullptr;
            // strtod must consume the whole text: "1.5" is taken, but "1.5x" and the empty text
            // throw. Leading blanks are skipped by strtod itself.
            double d = std::strtod(t.c_str(), &end);
            if (!t.empty() && end && *end == '\0') return Value::floating(d);
        }
        mismatch(f, "float", v);
    }
    case FieldType::Decimal: {
        auto d = to_decimal(v);
        if (!d) mismatch(f, "decimal", v);
        // Rounds half away from zero to the field's scale. With scale 2, unit is 100: scaled 12351
        // gives q 123 and r 51, and since 102 >= 100, q becomes 124, so 12400 is stored. Likewise
        // -12351 becomes -12400. A scale of 4 or more leaves the value as it is.
        if (f.scale >= 0 && f.scale < 4) {
            std::int64_t unit = 1;
            for (int i = f.scale; i < 4; ++i) unit *= 10;
            std::int64_t q = d->scaled / unit, r = d->scaled % unit;
            if (2 * std::llabs(r) >= unit) q += d->scaled < 0 ? -1 : 1;
            d->scaled = q * unit;
        }
        // Only the integer digits are checked, against precision minus scale. Precision 5 and
        // scale 2 give a limit of 1000, so 999.99 passes and 1000 throws. The under-19 guard keeps
        // 10 to that power within int64.
        if (f.precision > 0 && f.precision - f.scale < 19) {
            std::int64_t limit = 1;
            for (int i = 0; i < f.precision - f.scale; ++i) limit *= 10;
            if (std::llabs(d->scaled / Decimal::kScale) >= limit)
                throw Error("value of field '" + f.name + "' is out of range (" + d->to_text() + ")");
        }
        return Value::decimal(*d);
    }
    case FieldType::Text: {
        if (v.kind() == ValueKind::Blob) mismatch(f, "text", v);
        // Fast path: a text already within the size in UTF-8 bytes also fits in code-page bytes,
        // so it is kept untouched.
        if (const std::string* p = v.text_ptr(); p && (f.size <= 0 || p->size() <= static_cast<std::size_t>(f.size)))
            return v;
        // Numbers and date-times reach here as well and are stored as their text form.
        std::string t = v.to_text();
        // A code-page form is never longer than the UTF-8 one.
        if (f.size > 0 && t.size() > static_cast<std::size_t>(f.size) &&
            platform::codepage_length(t) > static_cast<std::size_t>(f.size))
            t = platform::codepage_prefix(t, static_cast<std::size_t>(f.size));
        return Value::text(std::move(t));
    }
    case FieldType::Blob: {
        if (v.kind() == ValueKind::Blob) return v;
        // Text goes into a blob byte for byte.
        if (v.kind() == ValueKind::Text) return Value::blob(Blob(v.text_ptr()->begin(), v.text_ptr()->end()));
        mismatch(f, "blob", v);
    }
    case FieldType::DateTime: {
        if (v.kind() == ValueKind::DateTime) return v;
        if (v.kind() == ValueKind::Text) {
            if (auto dt = DateTime::parse(*v.text_ptr())) return Value::date_time(*dt);
        }
        mismatch(f, "date-time", v);
    }
    }
    return v;
}

}  // namespace tarvex::data
