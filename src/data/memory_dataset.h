#pragma once
// A client-side dataset with a declared field list and no database behind it
// (picture slots, page-image list, QR bitmap): created empty, then records
// are appended, their fields set and posted.
#include <string>
#include <string_view>
#include <vector>

#include "data/field.h"
#include "data/row_dataset.h"
#include "data/value.h"

namespace tarvex::data {

class MemoryDataset : public RowDataset {
public:
    MemoryDataset(std::string name, std::vector<FieldDef> fields);

    //! Opens the dataset with no records (a dataset already open loses its
    //! records).
    void create();
    //! Closes it; records are dropped, a pending record is cancelled.
    void close() noexcept;
    //! Removes every record; stays open.
    void clear();

    //! Starts a new record at the end; throws tarvex::Error when the dataset is
    //! not open. A record already pending is posted first.
    void append();
    //! Starts editing the current record; throws when there is none.
    void edit();
    //! Sets a field of the pending record, converted to its type and size;
    //! throws when no record is pending or the field does not exist.
    void set_value(std::string_view field, const Value& value);
    void set_value(int index, const Value& value);
    //! Stores the pending record; it becomes the current one.
    void post();
    void cancel() noexcept;
    bool editing() const { return state_ != State::Browse; }
    //! While a record is pending its values are the ones shown.
    const Value& value(int index) const override;
    using RowDataset::value;

private:
    enum class State { Browse, Insert, Edit };
    std::vector<FieldDef> declared_;
    State state_ = State::Browse;
    std::vector<Value> pending_;
    int edit_row_ = -1;
};

}  // namespace tarvex::data
