// The window layer's own table of windows: what the module hands the library,
// and what a program that links the windows in hands the loader.
#include "gui/gui.h"
#include "gui/window_module.h"

namespace tarvex::gui {

const WindowCalls& linked_window_calls() {
    static const WindowCalls calls = [] {
        WindowCalls c;
        c.display_available = &display_available;
        c.show_preview = &show_preview;
        c.show_designer = &show_designer;
        c.choose_printer = [](engine::Report& report) { return choose_printer(report); };
        c.show_report_dialog = &show_report_dialog;
        c.show_message = &show_message;
        c.input_query = &input_query;
        c.show_about_box = &show_about_box;
        c.show_about_advc = &show_about_advc;
        return c;
    }();
    return calls;
}

}  // namespace tarvex::gui
