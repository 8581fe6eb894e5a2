/*
 * Serves a fixed table of named fields and rows of data::Value through the data::Dataset cursor
 * interface. first() rewinds, next() moves on until one past the last row, and value() and
 * display_text() read the row under the cursor. texts() builds the rows from strings, wrapping
 * each one as a text value. Field lookup by name ignores ASCII case. display_handler, when set,
 * replaces the value's own text, and is_active is what active() reports.
 */
#pragma once
// Test-only report dataset over a vector of rows (the data layer's datasets
// are bound the same way in production).
#include <functional>
#include <string>
#include <vector>

#include "data/dataset.h"

namespace tarvex::test {

class VectorDataset final : public data::Dataset {
public:
    VectorDataset(std::vector<std::string> fields, std::vector<std::vector<data::Value>> rows)
        : fields_(std::move(fields)), rows_(std::move(rows)) {}

    //! Rows of texts, for brevity.
    static VectorDataset texts(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows) {
        std::vector<std::vector<data::Value>> values;
        for (auto& r : rows) {
            std::vector<data::Value> v;
            for (auto& t : r) v.push_back(data::Value::text(t));
            values.push_back(std::move(v));
        }
        return VectorDataset(std::move(fields), std::move(values));
    }

    //! A display-text handler for a field, as the data layer offers.
    std::function<std::string(int field, const data::Value&)> display_handler;
    bool is_active = true;

    bool active() const override { return is_active; }
    int record_count() const override { return static_cast<int>(rows_.size()); }
    void first() override { pos_ = 0; }
    void next() override {
        // Stops at rows_.size(), so calling next() past the end leaves the cursor at eof instead
        // of running beyond the rows.
        if (pos_ < rows_.size()) ++pos_;
    }
    bool eof() const override { return pos_ >= rows_.size(); }
    // Record numbers count from 1 (cursor at row index 2 gives record 3), and eof reports 0.
    int record_number() const override { return eof() ? 0 : static_cast<int>(pos_) + 1; }
    int field_count() const override { return static_cast<int>(fields_.size()); }
    // at() throws std::out_of_range for an index outside the fields instead of reading past them.
    std::string field_name(int index) const override { return fields_.at(static_cast<size_t>(index)); }
    // Returns the first field whose name has the same length and matches byte by byte after
    // std::tolower, so "ABC" finds "abc"; returns -1 when none matches.
    int field_index(std::string_view name) const override {
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].size() != name.size()) continue;
            bool same = true;
            for (size_t k = 0; k < name.size(); ++k)
                same = same && std::tolower(static_cast<unsigned char>(fields_[i][k])) ==
                                   std::tolower(static_cast<unsigned char>(name[k]));
            if (same) return static_cast<int>(i);
        }
        return -1;
    }
    const data::Value& value(int index) const override {
        // At eof every caller gets a reference to this one default-constructed Value instead of a
        // row's cell.
        static const data::Value null;
        if (eof()) return null;
        // The row's cell is read with at(), so a field index beyond the row's length throws.
        return rows_[pos_].at(static_cast<size_t>(index));
    }
    std::string display_text(int index) const override {
        // The handler receives the field index and the current value, and its text is returned
        // unchanged.
        if (display_handler) return display_handler(index, value(index));
        return value(index).to_text();
    }

private:
    std::vector<std::string> fields_;
    std::vector<std::vector<data::Value>> rows_;
    // Index of the current row; equal to rows_.size() means eof. It starts at 0, so a new dataset
    // already stands on its first row without a call to first().
    size_t pos_ = 0;
};

}  // namespace tarvex::test
