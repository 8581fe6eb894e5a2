#pragma once
// The read side every dataset offers (queries and in-memory datasets alike):
// what the report engine binds its report datasets to. A dataset is a list of
// rows with a current row; filters, when on, hide rows from every operation.
#include <string>
#include <string_view>

#include "data/value.h"

namespace tarvex::data {

class Dataset {
public:
    virtual ~Dataset() = default;

    virtual bool active() const = 0;        //!< open and holding a result
    virtual int record_count() const = 0;   //!< rows visible through the filter
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;           //!< moved past the last row (or no rows)
    virtual int record_number() const = 0;  //!< 1-based position of the current row, 0 when none

    virtual int field_count() const = 0;
    virtual std::string field_name(int index) const = 0;
    //! Index of a field by name without regard to letter case; -1 when absent.
    virtual int field_index(std::string_view name) const = 0;
    //! Value of a field of the current row (null when there is no row).
    virtual const Value& value(int index) const = 0;
    //! The text shown to templates: the display-text handler's text when the
    //! field has one, else the value's text.
    virtual std::string display_text(int index) const = 0;
};

}  // namespace tarvex::data
