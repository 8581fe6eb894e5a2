#pragma once
// The client-side part that queries and in-memory datasets share: rows held
// in memory, a current row, the filter, locate, and display-text handlers.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/dataset.h"
#include "data/field.h"
#include "data/filter.h"
#include "data/value.h"

namespace tarvex::data {

//! Text shown for a field value (the value of the current row is passed).
using DisplayTextHandler = std::function<std::string(const Value& value)>;

class RowDataset : public Dataset {
public:
    explicit RowDataset(std::string name = {}) : name_(std::move(name)) {}
    RowDataset(const RowDataset&) = delete;
    RowDataset& operator=(const RowDataset&) = delete;

    //! The component name (used in error texts, e.g. "aq_detail").
    const std::string& name() const { return name_; }

    // Dataset. After next() has moved past the last row, eof() is true and
    // the last row stays the current one (its values and number), as with a
    // database cursor; value() is null only when no row is visible.
    bool active() const override { return active_; }
    int record_count() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    int record_number() const override;
    int field_count() const override { return static_cast<int>(fields_.size()); }
    std::string field_name(int index) const override;
    int field_index(std::string_view name) const override;
    const Value& value(int index) const override;
    std::string display_text(int index) const override;

    //! True when no row is visible (closed, no rows, or all filtered out).
    bool is_empty() const { return record_count() == 0; }

    //! The value of the named field of the current row; throws tarvex::Error
    //! naming the dataset and field when there is no such field.
    const Value& field(std::string_view name) const;
    //! Display text of the named field (throws like field()).
    std::string field_text(std::string_view name) const;
    //! The field list (declared, or the columns of the result).
    const std::vector<FieldDef>& fields() const { return fields_; }

    //! Text shown for the field instead of its value's text; empty handler
    //! removes it. Kept across close and open.
    void set_display_handler(std::string_view field, DisplayTextHandler handler);
    //! Whether the field (by name, letter case ignored) has a display handler.
    bool has_display_handler(std::string_view field) const;

    //! Filter text (see filter.h). Setting it while filtering is on applies it
    //! at once and moves to the first visible row; throws tarvex::Error for a
    //! text that does not parse or names a field the dataset lacks, leaving
    //! the old filter in force.
    void set_filter(std::string_view text);
    const std::string& filter() const { return filter_text_; }
    //! Switches filtering on or off; moves to the first visible row.
    void set_filtered(bool on);
    bool filtered() const { return filtered_; }

    //! Moves to the first visible row whose field equals `key` (texts compared
    //! without regard to letter case, numbers numerically); answers whether one
    //! was found; the current row is kept when none is. Throws tarvex::Error
    //! for an unknown field.
    bool locate(std::string_view field, const Value& key);

protected:
    //! Installs the rows of a freshly opened result and goes to the first row.
    void install(std::vector<FieldDef> fields, std::vector<std::vector<Value>> rows);
    void reset() noexcept;  //!< closed: no fields (unless declared), no rows
    void refresh_view();    //!< rebuilds the visible-row list after a change

    std::string name_;
    bool active_ = false;
    std::vector<FieldDef> fields_;
    std::vector<std::vector<Value>> rows_;
    std::vector<int> visible_;  //!< indexes into rows_ of the visible rows
    int pos_ = 0;               //!< index into visible_ of the current row
    bool eof_ = true;           //!< moved past the last visible row

private:
    Filter parsed_filter_;
    std::string filter_text_;
    bool filtered_ = false;
    std::unordered_map<std::string, DisplayTextHandler> display_handlers_;  //!< key: folded name
    std::vector<DisplayTextHandler> bound_handlers_;  //!< by field position
    void bind_handlers();
};

}  // namespace tarvex::data
