// The registry of object kinds (kinds.def). Apart from the lists of kinds,
// object_kind.cpp holds what the kinds share; the window module reaches this
// list through its table of engine calls.
#include "engine/objects/object_kind.h"

namespace tarvex::engine {

#define OBJECT_KIND(name) const ObjectKind& name##_kind();
#include "engine/objects/kinds.def"
#undef OBJECT_KIND

const std::vector<const ObjectKind*>& object_kinds() {
    static const std::vector<const ObjectKind*> kinds = {
#define OBJECT_KIND(name) &name##_kind(),
#include "engine/objects/kinds.def"
#undef OBJECT_KIND
    };
    return kinds;
}

}  // namespace tarvex::engine
