#pragma once
// For kinds drawn as one piece (an angled label, a check box, a diagonal
// table-header cell): a page end crossing such an object moves all of it to
// the next page rather than cutting its text or figure in two.
#include <memory>
#include <optional>

#include "engine/objects/object_kind.h"

namespace tarvex::engine {

//! The split of a print that does not break: nothing here, all of it (a copy
//! of `print`, `box.h` tall) at the top of the next page.
template <class Print>
std::optional<ObjectPrint::Split> move_whole(const Print& print, const Rect& box) {
    ObjectPrint::Split parts;
    parts.rest = std::make_unique<Print>(print);
    parts.rest_height = box.h;
    return parts;
}

}  // namespace tarvex::engine
