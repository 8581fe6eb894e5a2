#pragma once
// Client-side filter texts over the rows of a dataset, in the forms the jobs
// build: `分组序号 =3`, `项目id ='12'`, `药敏名称 <>'$$$'`, and conditions
// joined with AND (also written right after a closing quote:
// `项目id ='12'AND 药敏名称 <>'$$$'`). A condition is a field name (letter case
// ignored), one of = <> != < > <= >=, and a number or a quoted text ('' is a
// quote inside). A number compares numerically with a numeric field value;
// otherwise values compare as texts without regard to ASCII letter case.
// A null field value matches no condition except `<> value`.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/value.h"

namespace tarvex::data {

enum class FilterOp { Eq, Ne, Lt, Gt, Le, Ge };

struct FilterCondition {
    std::string field;
    FilterOp op = FilterOp::Eq;
    Value operand;           //!< Text for a quoted literal, Decimal for a number
    bool quoted = false;
};

class Filter {
public:
    Filter() = default;
    //! Parses a filter text; an empty or blank text gives a filter that keeps
    //! every row. Throws tarvex::Error with the position of the fault.
    static Filter parse(std::string_view text);

    const std::vector<FilterCondition>& conditions() const { return conditions_; }
    bool empty() const { return conditions_.empty(); }

    //! Binds the field names to positions; throws tarvex::Error for a name the
    //! dataset does not have.
    void bind(const std::function<int(std::string_view)>& field_index);
    //! True when the row (its values by field position) meets every condition.
    //! Call bind() first.
    bool matches(const std::function<const Value&(int)>& value_at) const;

private:
    std::vector<FilterCondition> conditions_;
    std::vector<int> positions_;
};

//! True when `field_value` meets the one condition by the rules above.
bool filter_compare(const Value& field_value, const FilterCondition& condition);

}  // namespace tarvex::data
