/*
 * Keeps records in memory under a declared field list, on top of RowDataset's rows, visible list
 * and current position. Writing follows a fixed order: append or edit fills pending_, set_value
 * converts each value into it, and post stores it and refreshes the visible rows, while cancel
 * drops it. pending_ also overrides value, so a record being written reads back before it is
 * posted.
 */
#include "data/memory_dataset.h"

#include "platform/error.h"

namespace tarvex::data {

MemoryDataset::MemoryDataset(std::string name, std::vector<FieldDef> fields)
    : RowDataset(std::move(name)), declared_(std::move(fields)) {
    // Exposes the declared fields even before create, so field_index works on a dataset that is
    // not yet open.
    fields_ = declared_;
}

void MemoryDataset::create() {
    cancel();
    install(declared_, {});
}

void MemoryDataset::close() noexcept {
    cancel();
    reset();
}

void MemoryDataset::clear() {
    if (!active_) throw Error(name_ + ": dataset is not open");
    cancel();
    rows_.clear();
    refresh_view();
}

void MemoryDataset::append() {
    if (!active_) throw Error(name_ + ": cannot append, the dataset is not open");
    // A pending record is posted, not dropped, before the next one starts.
    if (state_ != State::Browse) post();
    pending_.assign(declared_.size(), Value());
    state_ = State::Insert;
}

void MemoryDataset::edit() {
    if (!active_ || record_count() == 0) throw Error(name_ + ": no record to edit");
    if (state_ != State::Browse) post();
    // pos_ indexes visible_, so only a row the filter shows can be edited; edit_row_ keeps its
    // index in rows_.
    edit_row_ = visible_[static_cast<std::size_t>(pos_)];
    pending_ = rows_[static_cast<std::size_t>(edit_row_)];
    state_ = State::Edit;
}

void MemoryDataset::set_value(std::string_view field, const Value& v) {
    int i = field_index(field);
    if (i < 0) throw Error(name_ + ": field '" + std::string(field) + "' not found");
    set_value(i, v);
}

void MemoryDataset::set_value(int index, const Value& v) {
    if (state_ == State::Browse) throw Error(name_ + ": dataset is not in edit or insert mode");
    if (index < 0 || index >= static_cast<int>(declared_.size())) throw Error(name_ + ": field index out of range");
    try {
        // Conversion errors are rethrown with the dataset name in front.
        pending_[static_cast<std::size_t>(index)] = convert_for_field(declared_[static_cast<std::size_t>(index)], v);
    } catch (const Error& e) {
        throw Error(name_ + ": " + e.what());
    }
}

void MemoryDataset::post() {
    if (state_ == State::Browse) return;
    int row;
    if (state_ == State::Insert) {
        rows_.push_back(std::move(pending_));
        row = static_cast<int>(rows_.size()) - 1;
    } else {
        rows_[static_cast<std::size_t>(edit_row_)] = std::move(pending_);
        row = edit_row_;
    }
    state_ = State::Browse;
    pending_.clear();
    // refresh_view reapplies the filter to the changed rows before the posted row is looked for
    // among the visible ones.
    refresh_view();
    // The posted record becomes current when the filter lets it through.
    for (std::size_t p = 0; p < visible_.size(); ++p)
        if (visible_[p] == row) {
            pos_ = static_cast<int>(p);
            eof_ = false;
        }
}

void MemoryDataset::cancel() noexcept {
    state_ = State::Browse;
    pending_.clear();
    edit_row_ = -1;
}

const Value& MemoryDataset::value(int index) const {
    if (state_ != State::Browse && index >= 0 && static_cast<std::size_t>(index) < pending_.size())
        return pending_[static_cast<std::size_t>(index)];
    return RowDataset::value(index);
}

}  // namespace tarvex::data
