#include "report/window_thread.h"

#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/report.h"
#include "gui/window_module.h"
#include "platform/error.h"

namespace tarvex::report {
namespace {

std::mutex window_thread_mutex;
std::optional<std::thread::id> window_thread;

}  // namespace

bool OnWindowThread() {
    const std::lock_guard lock(window_thread_mutex);
    if (window_thread) return *window_thread == std::this_thread::get_id();
    // Opening the display starts the toolkit on this thread: from now on it
    // is the only one that may use it. Without a display nothing is claimed
    // and the window itself fails as it does without one.
    if (gui::module::display_available()) window_thread = std::this_thread::get_id();
    return true;
}

void RequireWindowThread() {
    if (!OnWindowThread())
        throw Error("wrong thread: windows belong to the host thread that opened the first window, "
                    "and this call came from another thread");
}

void GuardWindowHooks() {
    engine::WindowHooks hooks = engine::window_hooks();
    if (hooks.show)
        hooks.show = [show = std::move(hooks.show)](engine::Report& report) {
            RequireWindowThread();
            show(report);
        };
    if (hooks.design)
        hooks.design = [design = std::move(hooks.design)](engine::Report& report) {
            RequireWindowThread();
            design(report);
        };
    // Printing goes on without its dialog there, as it does without a display.
    if (hooks.print_dialog)
        hooks.print_dialog = [dialog = std::move(hooks.print_dialog)](engine::Report& report) {
            return !OnWindowThread() || dialog(report);
        };
    if (hooks.dialog)
        hooks.dialog = [dialog = std::move(hooks.dialog)](engine::Report& report, const engine::Dialog& d) {
            if (!OnWindowThread()) return engine::DialogAnswer{false, false, {}, "wrong thread"};
            return dialog(report, d);
        };
    engine::set_window_hooks(std::move(hooks));
}

}  // namespace tarvex::report
