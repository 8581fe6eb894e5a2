#pragma once
// What a cross-tab computes before it draws: the values of its dataset
// grouped into rows and columns, each cell and total aggregated, and the
// texts they show. Sums are exact as the decimal texts read (0.1 + 0.2 is
// 0.3), however the values were stored.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/value.h"

namespace tarvex::engine {

//! A decimal number with 18 places after the point, exact for adding and
//! comparing; up to 10^20 either way.
class ExactDecimal {
public:
    static constexpr int kPlaces = 18;

    ExactDecimal() = default;
    static ExactDecimal whole(std::int64_t n);
    //! A plain decimal text ("12", "-0.5", "1.5e3", blanks around it); more
    //! than 18 places round half away from zero. nullopt for anything else
    //! and beyond the range.
    static std::optional<ExactDecimal> parse(std::string_view text);
    //! A number as its text reads (a float as its shortest decimal text),
    //! and a text that reads as a number; nullopt for any other value.
    static std::optional<ExactDecimal> of(const data::Value& value);

    //! False (and unchanged) when the sum leaves the range.
    bool add(const ExactDecimal& other);
    //! Divided by n > 0, rounded half away from zero to 18 places.
    ExactDecimal divided(std::int64_t n) const;
    //! Rounded half away from zero to `places` (0..18) after the point.
    ExactDecimal rounded(int places) const;
    int compare(const ExactDecimal& other) const;
    bool negative() const { return scaled_ < 0; }
    bool zero() const { return scaled_ == 0; }
    //! Plain decimal text without trailing zeros, at most `significant`
    //! digits (rounded half away from zero): "0.3", "-12", "0.333333333333333".
    std::string text(int significant = 15) const;
    double to_double() const;

private:
    __int128 scaled_ = 0;  // value x 10^18
};

enum class CrossAggregate { Sum, Count, Average, Minimum, Maximum, First };
enum class CrossOrder { Appearance, Sorted };

//! The values that fall into one cell or total.
struct CrossAccumulator {
    std::int64_t count = 0;    //!< values that are not null (all rows when no value field is named)
    std::int64_t numbers = 0;  //!< of them, numbers
    ExactDecimal sum, least, most;
    std::optional<data::Value> first;  //!< the first value that is not null
    std::string first_text;            //!< its display text
    bool overflow = false;             //!< the sum left ExactDecimal's range

    void add(const std::optional<data::Value>& value, const std::string& display, bool counts_rows);
};

//! How a cell's value is written.
struct CrossFormat {
    CrossAggregate aggregate = CrossAggregate::Sum;
    std::string number_format;  //!< FormatFloat's format; empty: the value as it reads
    std::string empty_text;     //!< where no value falls
};

//! The text of an aggregate: numbers through the number format (rounded
//! half away from zero as their decimal text reads), `empty_text` where
//! there is nothing to show.
std::string cross_cell_text(const CrossAccumulator& acc, const CrossFormat& format);

//! A number or date written for a header: numbers through `number_format`
//! when given, everything else as its display text.
std::string cross_header_text(const data::Value& value, const std::string& display, const std::string& number_format);

//! One row or column of a cross-tab: the values of its fields (one per
//! field) and their display texts.
struct CrossKey {
    std::vector<data::Value> values;
    std::vector<std::string> labels;
};

//! Rows of a dataset gathered into a cross-tab.
class CrossTable {
public:
    CrossTable(bool counts_rows) : counts_rows_(counts_rows) {}

    //! One row of the dataset: its row and column keys and the value field's
    //! value (nullopt when no value field is named) with its display text.
    void add(CrossKey row, CrossKey column, const std::optional<data::Value>& value, const std::string& display);
    //! Puts rows and columns in order: as they first appear (each field
    //! within the one before it), or sorted by their values.
    void order(CrossOrder order);

    const std::vector<CrossKey>& rows() const { return rows_; }
    const std::vector<CrossKey>& columns() const { return columns_; }
    //! nullptr where no row of the dataset fell.
    const CrossAccumulator* cell(std::size_t row, std::size_t column) const;
    const CrossAccumulator& row_total(std::size_t row) const { return row_totals_[row]; }
    const CrossAccumulator& column_total(std::size_t column) const { return column_totals_[column]; }
    const CrossAccumulator& grand_total() const { return grand_; }

    //! Values that are neither null nor numbers (skipped by numeric aggregates).
    std::int64_t texts() const { return texts_; }
    const std::string& first_text() const { return first_text_; }

private:
    std::size_t index(std::vector<CrossKey>& keys, std::unordered_map<std::string, std::size_t>& seen, CrossKey key);

    bool counts_rows_;
    std::vector<CrossKey> rows_, columns_;
    std::unordered_map<std::string, std::size_t> row_seen_, column_seen_;
    std::map<std::pair<std::size_t, std::size_t>, CrossAccumulator> cells_;
    std::vector<CrossAccumulator> row_totals_, column_totals_;
    CrossAccumulator grand_;
    std::int64_t texts_ = 0;
    std::string first_text_;
};

}  // namespace tarvex::engine
