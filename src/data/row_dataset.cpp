/*
 * Keeps a result's rows in memory along with a list of visible row indexes chosen by the filter;
 * the cursor (pos_, eof_) walks that list, never rows_ directly. install() receives each fetched
 * result, binds display handlers and the filter to the new field positions, rebuilds the view and
 * goes to the first row. Display handlers are stored under lowercased names and re-bound to
 * positions whenever fields or handlers change, so they outlive close and open. reset() drops rows
 * and view but keeps fields, filter and handlers.
 */
#include "data/row_dataset.h"

#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::data {
namespace {

// One shared static null gives callers a reference that does not depend on any row.
const Value& null_value() {
    static const Value v;
    return v;
}

}  // namespace

// Counts visible rows, not rows_; an inactive dataset counts zero.
int RowDataset::record_count() const { return active_ ? static_cast<int>(visible_.size()) : 0; }

void RowDataset::first() {
    pos_ = 0;
    eof_ = record_count() == 0;
}

void RowDataset::next() {
    // At the last row only eof_ is set and pos_ stays, so the last row remains current.
    if (pos_ + 1 < record_count()) ++pos_;
    else eof_ = true;
}

bool RowDataset::eof() const { return eof_ || record_count() == 0; }

// Example: with 3 visible rows, after next() past the end this still answers 3.
int RowDataset::record_number() const { return record_count() == 0 ? 0 : pos_ + 1; }

std::string RowDataset::field_name(int index) const {
    if (index < 0 || index >= field_count()) return {};
    return fields_[static_cast<std::size_t>(index)].name;
}

int RowDataset::field_index(std::string_view name) const { return find_field(fields_, name); }

const Value& RowDataset::value(int index) const {
    // At the end the last row stays the current one, as a cursor does.
    if (record_count() == 0 || index < 0 || index >= field_count()) return null_value();
    const auto& row = rows_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(pos_)])];
    // A row shorter than the field list reads as null for the missing positions.
    return static_cast<std::size_t>(index) < row.size() ? row[static_cast<std::size_t>(index)] : null_value();
}

std::string RowDataset::display_text(int index) const {
    // A handler bound to the position wins; otherwise the value's own text is used, which for a
    // bad index is the null value's text.
    if (index >= 0 && static_cast<std::size_t>(index) < bound_handlers_.size() &&
        bound_handlers_[static_cast<std::size_t>(index)])
        return bound_handlers_[static_cast<std::size_t>(index)](value(index));
    return value(index).to_text();
}

const Value& RowDataset::field(std::string_view name) const {
    int i = field_index(name);
    if (i < 0) throw Error(name_ + ": field '" + std::string(name) + "' not found");
    return value(i);
}

std::string RowDataset::field_text(std::string_view name) const {
    int i = field_index(name);
    if (i < 0) throw Error(name_ + ": field '" + std::string(name) + "' not found");
    return display_text(i);
}

void RowDataset::set_display_handler(std::string_view field, DisplayTextHandler handler) {
    // Keys are ASCII-lowercased so lookup ignores ASCII letter case; handlers are re-bound at
    // once.
    if (handler) display_handlers_[platform::ascii_lowercase(field)] = std::move(handler);
    else display_handlers_.erase(platform::ascii_lowercase(field));
    bind_handlers();
}

bool RowDataset::has_display_handler(std::string_view field) const {
    return display_handlers_.count(platform::ascii_lowercase(field)) > 0;
}

void RowDataset::bind_handlers() {
    bound_handlers_.assign(fields_.size(), nullptr);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto it = display_handlers_.find(platform::ascii_lowercase(fields_[i].name));
        if (it != display_handlers_.end()) bound_handlers_[i] = it->second;
    }
}

void RowDataset::set_filter(std::string_view text) {
    Filter parsed = Filter::parse(text);
    // Binding resolves field names and may throw, and it runs before the assignment, so a failure
    // leaves the old filter in place; when inactive or unfiltered, binding waits for install or
    // set_filtered.
    if (active_ && filtered_) parsed.bind([this](std::string_view n) { return field_index(n); });
    parsed_filter_ = std::move(parsed);
    filter_text_ = std::string(text);
    if (active_ && filtered_) refresh_view();
}

void RowDataset::set_filtered(bool on) {
    if (on && active_) {
        // A copy is bound, so a throw leaves both parsed_filter_ and filtered_ as they were.
        Filter f = parsed_filter_;
        f.bind([this](std::string_view n) { return field_index(n); });
        parsed_filter_ = std::move(f);
    }
    filtered_ = on;
    if (active_) refresh_view();
}

bool RowDataset::locate(std::string_view field, const Value& key) {
    int index = field_index(field);
    if (index < 0) throw Error(name_ + ": field '" + std::string(field) + "' not found");
    FilterCondition c{std::string(field), FilterOp::Eq, key, key.kind() == ValueKind::Text};
    for (std::size_t p = 0; p < visible_.size(); ++p) {
        const auto& row = rows_[static_cast<std::size_t>(visible_[p])];
        const Value& v = row[static_cast<std::size_t>(index)];
        // A null key matches only null values; every other key goes through filter_compare, with
        // the condition's flag set for text keys; only visible rows are searched.
        if (key.is_null() ? v.is_null() : filter_compare(v, c)) {
            pos_ = static_cast<int>(p);
            eof_ = false;
            return true;
        }
    }
    return false;
}

void RowDataset::install(std::vector<FieldDef> fields, std::vector<std::vector<Value>> rows) {
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    active_ = true;
    bind_handlers();
    // If the filter no longer binds to the new fields, the dataset is closed before rethrowing, so
    // it never stays active with an unbound filter.
    if (filtered_) {
        try {
            parsed_filter_.bind([this](std::string_view n) { return field_index(n); });
        } catch (...) {
            reset();
            throw;
        }
    }
    refresh_view();
}

void RowDataset::reset() noexcept {
    active_ = false;
    rows_.clear();
    visible_.clear();
    pos_ = 0;
    eof_ = true;
}

void RowDataset::refresh_view() {
    visible_.clear();
    visible_.reserve(rows_.size());
    // An empty filter shows every row even while filtering is on.
    const bool use_filter = filtered_ && !parsed_filter_.empty();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (use_filter) {
            const auto& row = rows_[r];
            if (!parsed_filter_.matches([&row](int i) -> const Value& {
                    return static_cast<std::size_t>(i) < row.size() ? row[static_cast<std::size_t>(i)] : null_value();
                }))
                continue;
        }
        visible_.push_back(static_cast<int>(r));
    }
    // Every rebuild returns to the first visible row.
    first();
}

}  // namespace tarvex::data
