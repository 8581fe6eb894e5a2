/*
 * Turns report values into exact decimals, gathers them per cross-tab cell and lays out the
 * table's keys. ExactDecimal keeps a value as a 128-bit integer scaled by 10^kPlaces, so sums and
 * averages carry no binary rounding. CrossTable::add files each row's value into its cell, its row
 * total, its column total and the grand total, numbering new row and column keys in order of first
 * appearance. CrossTable::order then renumbers them all, once every row has been added.
 * cross_cell_text and cross_header_text turn the accumulators and header values into the texts
 * drawn.
 */
#include "engine/objects/crosstab_data.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "engine/objects/money_words.h"
#include "engine/template_expr.h"

namespace tarvex::engine {
namespace {

using i128 = __int128;

// Repeated multiplying in 128 bits; being constexpr, kOne and kLimit are fixed at compile time.
constexpr i128 pow10(int n) {
    i128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// A value v is stored as v × kOne, so with 18 places 2.5 is held as 25 followed by 17 zeros.
constexpr i128 kOne = pow10(ExactDecimal::kPlaces);
// 10^20 with 18 places stays inside the 128 bits (1.7e38).
constexpr i128 kLimit = pow10(20) * kOne;

// n / d rounded half away from zero (d > 0).
i128 divide_rounded(i128 n, i128 d) {
    // Division truncates toward zero and r takes n's sign, so the magnitude of r decides the
    // rounding: n = -7, d = 2 gives q = -3, r = 1, and 2 ≥ 2 makes q = -4.
    i128 q = n / d, r = n % d;
    if (r < 0) r = -r;
    if (2 * r >= d) q += n < 0 ? -1 : 1;
    return q;
}

// Writes only non-negative values; callers pass magnitudes.
std::string digits_of(i128 v) {
    if (v == 0) return "0";
    std::string s;
    for (; v > 0; v /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    return s;
}

}  // namespace

ExactDecimal ExactDecimal::whole(std::int64_t n) {
    ExactDecimal d;
    d.scaled_ = static_cast<i128>(n) * kOne;
    return d;
}

// The value is 0.digits × 10^point: "12.345" gives digits 12345 and point 2, so keep is 20 and v
// becomes 12345 followed by 15 zeros.
std::optional<ExactDecimal> ExactDecimal::parse(std::string_view text) {
    const auto number = decimal_digits(text);
    if (!number) return std::nullopt;
    const std::string& digits = number->digits;
    const long long point = number->point;
    const bool negative = number->negative;
    ExactDecimal d;
    if (digits.empty()) return d;
    // A point past 21 is rejected before any digit is read.
    if (point > 21) return std::nullopt;
    // The value is 0.digits x 10^point; keep point + 18 digits, round on the next.
    const long long keep = point + kPlaces;
    // With point below -18 the value lies under 10^-19 and reads as zero.
    if (keep < 0) return d;
    i128 v = 0;
    for (long long k = 0; k < keep; ++k) {
        // The check comes before the multiply, so v × 10 cannot leave the 128 bits.
        if (v > kLimit / 10) return std::nullopt;  // before 128 bits could overflow
        v = v * 10 + (k < static_cast<long long>(digits.size()) ? digits[static_cast<size_t>(k)] - '0' : 0);
    }
    // The first digit dropped rounds the magnitude up at 5; the sign comes after, so rounding is
    // half away from zero.
    if (keep < static_cast<long long>(digits.size()) && digits[static_cast<size_t>(keep)] >= '5') ++v;
    if (v > kLimit) return std::nullopt;
    d.scaled_ = negative ? -v : v;
    return d;
}

// Floats go through their shortest decimal text, so 0.1 becomes exactly 0.1 and not its binary
// expansion; texts that read as numbers convert; any other kind gives none.
std::optional<ExactDecimal> ExactDecimal::of(const data::Value& value) {
    if (auto i = value.int_ptr()) return whole(*i);
    if (auto f = value.float_ptr()) return parse(shortest_decimal_text(*f));
    if (auto d = value.decimal_ptr()) return parse(d->to_text());
    if (auto t = value.text_ptr()) return parse(*t);
    return std::nullopt;
}

// On failure the value stays unchanged, so a sum past ±kLimit stops at its last good total.
bool ExactDecimal::add(const ExactDecimal& other) {
    // Checked before adding: two values at the limit itself would overflow.
    if (other.scaled_ > 0 ? scaled_ > kLimit - other.scaled_ : scaled_ < -kLimit - other.scaled_) return false;
    scaled_ += other.scaled_;
    return true;
}

// divide_rounded needs n > 0; Average passes the count of numbers, at least one there.
ExactDecimal ExactDecimal::divided(std::int64_t n) const {
    ExactDecimal d;
    d.scaled_ = divide_rounded(scaled_, n);
    return d;
}

// Places are clamped to 0..kPlaces; with 2 places the unit is 10^16, so 1.005 (1005 × 10^15) gives
// 100.5, rounds to 101 and reads 1.01.
ExactDecimal ExactDecimal::rounded(int places) const {
    places = std::clamp(places, 0, kPlaces);
    const i128 unit = pow10(kPlaces - places);
    ExactDecimal d;
    d.scaled_ = divide_rounded(scaled_, unit) * unit;
    return d;
}

int ExactDecimal::compare(const ExactDecimal& other) const {
    return scaled_ < other.scaled_ ? -1 : scaled_ > other.scaled_ ? 1 : 0;
}

// significant counts digits of the scaled integer, fraction places included: 1.2345 with 3 has 19
// digits, unit 10^16, and reads 1.23; 40 exceeds any digit count within the limit, so nothing is
// rounded.
std::string ExactDecimal::text(int significant) const {
    i128 magnitude = scaled_ < 0 ? -scaled_ : scaled_;
    // Round away the digits beyond `significant`.
    const int length = static_cast<int>(digits_of(magnitude).size());
    if (magnitude != 0 && length > significant) {
        const i128 unit = pow10(length - significant);
        magnitude = divide_rounded(magnitude, unit) * unit;
    }
    std::string whole_part = digits_of(magnitude / kOne);
    std::string fraction = digits_of(magnitude % kOne);
    // Padding to kPlaces keeps the zeros after the point: 0.05 has a 17-digit fraction that pads
    // to 05 after trimming.
    fraction.insert(0, static_cast<size_t>(kPlaces) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // The minus sign is dropped when rounding left zero, so no "-0" is written.
    std::string out = (scaled_ < 0 && magnitude != 0 ? "-" : "") + whole_part;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

// Goes through the full decimal text, so strtod alone does the binary rounding.
double ExactDecimal::to_double() const { return std::strtod(text(40).c_str(), nullptr); }

// When rows are counted, nulls count too; otherwise count takes every non-null value, texts
// included, while numbers counts only those that read as numbers.
void CrossAccumulator::add(const std::optional<data::Value>& value, const std::string& display, bool counts_rows) {
    if (counts_rows) {
        ++count;
        return;
    }
    if (!value || value->is_null()) return;
    ++count;
    if (!first) {
        first = *value;
        first_text = display;
    }
    const auto number = ExactDecimal::of(*value);
    if (!number) return;
    // The first number seeds both least and most.
    if (numbers == 0 || number->compare(least) < 0) least = *number;
    if (numbers == 0 || number->compare(most) > 0) most = *number;
    ++numbers;
    if (!sum.add(*number)) overflow = true;
}

namespace {

// The section of a FormatFloat format that writes `value`, and how many
// places after the point it shows (two more for a percentage).
int places_of(const std::string& format, const ExactDecimal& value) {
    // The format's end closes the last section, so sections always has at least one entry; empty
    // negative or zero sections fall back to the first.
    std::vector<std::string> sections;
    size_t from = 0;
    for (size_t i = 0; i <= format.size(); ++i)
        if (i == format.size() || format[i] == ';') {
            sections.push_back(format.substr(from, i - from));
            from = i + 1;
        }
    std::string section = sections[0];
    if (value.negative() && sections.size() > 1 && !sections[1].empty()) section = sections[1];
    if (value.zero() && sections.size() > 2 && !sections[2].empty()) section = sections[2];
    int places = 0;
    const size_t dot = section.find('.');
    if (dot != std::string::npos)
        for (size_t i = dot + 1; i < section.size() && (section[i] == '0' || section[i] == '#'); ++i) ++places;
    // A percentage shows the value times 100, so "0.0%" needs three places of the value.
    if (section.find('%') != std::string::npos) places += 2;
    return places;
}

std::string number_text(const ExactDecimal& value, const std::string& number_format) {
    if (number_format.empty()) return value.text();
    // FormatFloat rounds the binary number; rounding the exact value first
    // to the places it shows leaves it nothing to round (1.005 shows 1.01).
    return format_float(number_format, value.rounded(places_of(number_format, value)).to_double());
}

}  // namespace

std::string cross_cell_text(const CrossAccumulator& acc, const CrossFormat& format) {
    switch (format.aggregate) {
        case CrossAggregate::Count:
            // Count needs no numbers: any counted value or row gives a figure.
            return acc.count ? number_text(ExactDecimal::whole(acc.count), format.number_format) : format.empty_text;
        case CrossAggregate::First:
            if (!acc.first) return format.empty_text;
            // Text values keep the display captured when the first value was added, even when they
            // read as numbers.
            if (auto number = ExactDecimal::of(*acc.first); number && !acc.first->text_ptr())
                return number_text(*number, format.number_format);
            return acc.first_text;
        default: break;
    }
    // The remaining aggregates need at least one number.
    if (acc.numbers == 0 || acc.overflow) return format.empty_text;
    switch (format.aggregate) {
        case CrossAggregate::Sum: return number_text(acc.sum, format.number_format);
        case CrossAggregate::Average: return number_text(acc.sum.divided(acc.numbers), format.number_format);
        case CrossAggregate::Minimum: return number_text(acc.least, format.number_format);
        // Reached only by Maximum.
        default: return number_text(acc.most, format.number_format);
    }
}

std::string cross_header_text(const data::Value& value, const std::string& display, const std::string& number_format) {
    // Text values are never reformatted, so a text such as "007" keeps its zeros.
    if (number_format.empty() || value.text_ptr()) return display;
    if (auto number = ExactDecimal::of(value)) return number_text(*number, number_format);
    return display;
}

// --- the table ----------------------------------------------------------------

namespace {

// Each value contributes a kind mark ('N' for any number), its text and a 0x1f separator, so
// ("ab","c") and ("a","bc") differ, and 8 stored as integer or real meets one key.
std::string identity(const CrossKey& key, size_t levels) {
    std::string s;
    for (size_t i = 0; i < levels && i < key.values.size(); ++i) {
        const data::Value& v = key.values[i];
        // SQLite stores 8 and 8.5 of one column as an integer and a real: a
        // number groups by its value, whatever way it was stored.
        const auto number = v.text_ptr() ? std::nullopt : ExactDecimal::of(v);
        s += number ? 'N' : static_cast<char>('0' + static_cast<int>(v.kind()));
        s += number ? number->text(40) : v.to_text();
        s += '\x1f';
    }
    return s;
}

// Nulls sort first, then numbers by value, then everything else by its text.
int compare_values(const data::Value& a, const data::Value& b) {
    if (a.is_null() || b.is_null()) return a.is_null() == b.is_null() ? 0 : a.is_null() ? -1 : 1;
    const auto na = a.text_ptr() ? std::nullopt : ExactDecimal::of(a);
    const auto nb = b.text_ptr() ? std::nullopt : ExactDecimal::of(b);
    if (na && nb) return na->compare(*nb);
    if (na || nb) return na ? -1 : 1;  // numbers before texts
    const std::string ta = a.to_text(), tb = b.to_text();  // dates as yyyy-MM-dd sort as they read
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

// The new place of each key: sorted by values, or by where each of its
// leading fields first appeared, field by field.
std::vector<size_t> ordering(const std::vector<CrossKey>& keys, CrossOrder order) {
    // by[i] is the old index of the key that goes to place i.
    std::vector<size_t> by(keys.size());
    std::iota(by.begin(), by.end(), 0);
    // Field by field; the stable sort keeps equal keys in their order of appearance.
    if (order == CrossOrder::Sorted) {
        std::stable_sort(by.begin(), by.end(), [&](size_t a, size_t b) {
            for (size_t i = 0; i < keys[a].values.size(); ++i)
                if (int c = compare_values(keys[a].values[i], keys[b].values[i])) return c < 0;
            return false;
        });
        return by;
    }
    // rank[k][level-1] is the first key sharing k's leading level values: keys (A,x), (B,y), (A,z)
    // rank [0,0], [1,1], [0,2] and come out A x, A z, B y.
    const size_t levels = keys.empty() ? 0 : keys[0].values.size();
    std::vector<std::vector<size_t>> rank(keys.size(), std::vector<size_t>(levels));
    for (size_t level = 1; level <= levels; ++level) {
        std::unordered_map<std::string, size_t> first;
        for (size_t k = 0; k < keys.size(); ++k)
            rank[k][level - 1] = first.emplace(identity(keys[k], level), k).first->second;
    }
    std::stable_sort(by.begin(), by.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    return by;
}

}  // namespace

// seen maps a key's identity to its place in keys; a new key is appended and gets the next index.
size_t CrossTable::index(std::vector<CrossKey>& keys, std::unordered_map<std::string, size_t>& seen, CrossKey key) {
    auto [it, added] = seen.emplace(identity(key, key.values.size()), keys.size());
    if (added) keys.push_back(std::move(key));
    return it->second;
}

void CrossTable::add(CrossKey row, CrossKey column, const std::optional<data::Value>& value,
                     const std::string& display) {
    const size_t r = index(rows_, row_seen_, std::move(row));
    const size_t c = index(columns_, column_seen_, std::move(column));
    // The total vectors grow to follow keys as they first appear.
    if (row_totals_.size() < rows_.size()) row_totals_.resize(rows_.size());
    if (column_totals_.size() < columns_.size()) column_totals_.resize(columns_.size());
    // Only pairs that receive a row get an accumulator; cell() returns null for the rest.
    cells_[{r, c}].add(value, display, counts_rows_);
    row_totals_[r].add(value, display, counts_rows_);
    column_totals_[c].add(value, display, counts_rows_);
    grand_.add(value, display, counts_rows_);
    // Non-null values that don't read as numbers are counted, and the first one's display is kept.
    if (value && !value->is_null() && !ExactDecimal::of(*value)) {
        if (texts_++ == 0) first_text_ = display;
    }
}

// row_at maps old row indexes to new ones so every cell moves with its row and column; the seen
// maps hold old indexes and are cleared, so later keys are not matched against the reordered ones.
void CrossTable::order(CrossOrder order) {
    const std::vector<size_t> row_order = ordering(rows_, order), column_order = ordering(columns_, order);
    std::vector<size_t> row_at(rows_.size()), column_at(columns_.size());
    std::vector<CrossKey> rows, columns;
    std::vector<CrossAccumulator> row_totals, column_totals;
    for (size_t i = 0; i < row_order.size(); ++i) {
        row_at[row_order[i]] = i;
        rows.push_back(std::move(rows_[row_order[i]]));
        row_totals.push_back(row_totals_[row_order[i]]);
    }
    for (size_t i = 0; i < column_order.size(); ++i) {
        column_at[column_order[i]] = i;
        columns.push_back(std::move(columns_[column_order[i]]));
        column_totals.push_back(column_totals_[column_order[i]]);
    }
    std::map<std::pair<size_t, size_t>, CrossAccumulator> cells;
    for (auto& [at, acc] : cells_) cells.emplace(std::pair{row_at[at.first], column_at[at.second]}, std::move(acc));
    rows_ = std::move(rows);
    columns_ = std::move(columns);
    row_totals_ = std::move(row_totals);
    column_totals_ = std::move(column_totals);
    cells_ = std::move(cells);
    row_seen_.clear();
    column_seen_.clear();
}

// The pointer stays valid only while cells_ is unchanged.
const CrossAccumulator* CrossTable::cell(size_t row, size_t column) const {
    auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

}  // namespace tarvex::engine
