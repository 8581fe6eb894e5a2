#pragma once
// One database value: null, integer, floating, fixed decimal (four places),
// text (UTF-8), blob or date-time, with the text form a template or an XML
// answer shows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvex::data {

enum class ValueKind { Null, Integer, Float, Decimal, Text, Blob, DateTime };

//! A fixed decimal held as an integer count of ten-thousandths.
struct Decimal {
    std::int64_t scaled = 0;  //!< value x 10000
    static constexpr std::int64_t kScale = 10000;
    static Decimal from_double(double v);
    //! Parses "12", "-3.5", "0.0001"; more than four decimals are rounded.
    static std::optional<Decimal> parse(std::string_view text);
    double to_double() const { return static_cast<double>(scaled) / kScale; }
    //! Plain decimal form: at most four decimals, no trailing zeros, no
    //! thousands separator ("12.5", "-0.0001", "3").
    std::string to_text() const;
    bool operator==(const Decimal&) const = default;
};

//! A local date and time without time zone, to the millisecond.
struct DateTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, millisecond = 0;
    //! "yyyy-MM-dd HH:mm:ss"; the time part is left out at midnight.
    std::string to_text() const;
    //! Accepts "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.fff]]" and the 'T' form.
    static std::optional<DateTime> parse(std::string_view text);
    static DateTime now();
    bool operator==(const DateTime&) const = default;
};

using Blob = std::vector<std::uint8_t>;

//! A floating-point number as the hosts' own float-to-text writes it: 15
//! significant digits without trailing zeros ("0.3" for 0.1 + 0.2,
//! "0.333333333333333" for 1/3, "12" for 12.0), the exponent form from 1E15 up
//! and below 1E-4 ("1E20", "1.5E-5"), '.' whatever the locale. NaN and the
//! infinities read "NAN", "INF" and "-INF".
std::string float_text(double value);

class Value {
public:
    Value() = default;
    static Value null() { return Value(); }
    static Value integer(std::int64_t v) { return Value(Storage(v)); }
    static Value floating(double v) { return Value(Storage(v)); }
    static Value decimal(Decimal v) { return Value(Storage(v)); }
    static Value text(std::string v) { return Value(Storage(std::move(v))); }
    static Value blob(Blob v) { return Value(Storage(std::move(v))); }
    static Value date_time(DateTime v) { return Value(Storage(v)); }

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    bool is_null() const { return kind() == ValueKind::Null; }

    //! The text a template or an XML answer shows: empty for null, decimal
    //! plain form, integers in decimal, floats as float_text(), blobs as
    //! their bytes.
    std::string to_text() const;
    //! Numeric reading: integers, floats and decimals as they are, text parsed
    //! when it is a number, else `fallback`.
    double to_double(double fallback = 0.0) const;
    std::int64_t to_int(std::int64_t fallback = 0) const;
    //! The blob bytes; empty for every other kind.
    const Blob& as_blob() const;

    const std::string* text_ptr() const { return std::get_if<std::string>(&v_); }
    const std::int64_t* int_ptr() const { return std::get_if<std::int64_t>(&v_); }
    const double* float_ptr() const { return std::get_if<double>(&v_); }
    const Decimal* decimal_ptr() const { return std::get_if<Decimal>(&v_); }
    const DateTime* date_time_ptr() const { return std::get_if<DateTime>(&v_); }

    bool operator==(const Value&) const = default;

private:
    using Storage =
        std::variant<std::monostate, std::int64_t, double, Decimal, std::string, Blob, DateTime>;
    explicit Value(Storage v) : v_(std::move(v)) {}
    Storage v_;
};

}  // namespace tarvex::data
