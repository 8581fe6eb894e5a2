#include "engine/report.h"
#include "gui/gui.h"

namespace tarvex::gui {

void install() {
    engine::WindowHooks hooks;
    hooks.show = [](engine::Report& report) { show_preview(report); };
    hooks.design = [](engine::Report& report) { show_designer(report); };
    // Printing needs no display: without one it goes on without the dialog.
    hooks.print_dialog = [](engine::Report& report) {
        return !display_available() || choose_printer(report);
    };
    hooks.dialog = [](engine::Report&, const engine::Dialog& dialog) { return show_report_dialog(dialog); };
    engine::set_window_hooks(std::move(hooks));
}

}  // namespace tarvex::gui
