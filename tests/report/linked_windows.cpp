// The report tests link the window layer in, so that the test seam drives the
// same windows the jobs open; the library itself loads them as a module.
#include "gui/window_module.h"

namespace {

const bool kLinked = [] {
    tarvex::gui::module::use_linked_windows(tarvex::gui::linked_window_calls());
    return true;
}();

}  // namespace
