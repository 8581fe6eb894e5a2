/*
 * Serves fixed rows of text through the data layer's dataset interface, so report code under test
 * reads them as it reads a live dataset. first() puts the cursor on the first row and next() moves
 * it on until eof() holds. Every cell becomes a text value when the dataset is built. Field names
 * are looked up without regard to ASCII letter case.
 */
#pragma once
// Rows in memory behind the data layer's dataset interface, for tests of the
// windows over real report data.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "data/dataset.h"

namespace tarvex::gui::testing {

class RowsDataset final : public data::Dataset {
public:
    RowsDataset(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows)
        : fields_(std::move(fields)) {
        for (auto& row : rows) {
            std::vector<data::Value> values;
            for (auto& v : row) values.push_back(data::Value::text(std::move(v)));
            rows_.push_back(std::move(values));
        }
    }
    bool active() const override { return true; }
    int record_count() const override { return static_cast<int>(rows_.size()); }
    void first() override { pos_ = 0; }
    // The cursor stops one past the last row, which is exactly where eof() becomes true; further
    // next() calls change nothing.
    void next() override { if (pos_ < rows_.size()) ++pos_; }
    bool eof() const override { return pos_ >= rows_.size(); }
    // Numbers are one-based while on a row, so the first row reports 1; past the end the number is
    // 0.
    int record_number() const override { return eof() ? 0 : static_cast<int>(pos_) + 1; }
    int field_count() const override { return static_cast<int>(fields_.size()); }
    std::string field_name(int index) const override { return fields_.at(index); }
    int field_index(std::string_view name) const override {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].size() == name.size() &&
                std::equal(name.begin(), name.end(), fields_[i].begin(), [](char a, char b) {
                    // Passing each byte through unsigned char keeps std::tolower defined for bytes
                    // above 127, such as those of UTF-8 field names; those bytes must then match
                    // exactly.
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return static_cast<int>(i);
        return -1;
    }
    const data::Value& value(int index) const override {
        static const data::Value null;
        // Past the end, one shared default value is returned instead of indexing beyond rows_. An
        // index beyond the current row's cells throws std::out_of_range from at().
        return eof() ? null : rows_[pos_].at(index);
    }
    std::string display_text(int index) const override {
        const auto& v = value(index);
        return v.to_text();
    }

private:
    std::vector<std::string> fields_;
    std::vector<std::vector<data::Value>> rows_;
    std::size_t pos_ = 0;
};

}  // namespace tarvex::gui::testing
