#pragma once
// The windows as a module of their own. GTK and X11 are a large part of what
// a process loads, and exports and printing never open a window, so the
// window layer is built as a separate shared object installed beside the
// library and loaded when the first window opens. The module reaches the
// engine only through EngineCalls (the library keeps its own symbols local),
// and the library reaches the windows only through WindowCalls.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/object_kind.h"
#include "engine/report.h"
#include "engine/text_measure.h"

typedef struct _cairo cairo_t;

namespace tarvex::gui {

//! The module's file name, looked up in the folder of the library itself.
constexpr const char* kWindowModuleFile = "libtarvexgui.so";
//! Its one exported function: `const WindowCalls* (const EngineCalls*)`.
constexpr const char* kWindowModuleEntry = "tarvex_window_module";

//! The engine functions the windows call, served by the library.
struct EngineCalls {
    //! kWindowModuleVersion of the library's build (gui/window_module_version.h,
    //! written by the build from what both sides share); first, so that a
    //! module of another build can still read it.
    std::uint64_t version = 0;
    void (*change_paper)(engine::Report&, int, int, int, int, int, engine::Orientation);
    void (*design)(engine::Report&);
    std::string (*document_name)(const engine::Report&);
    std::vector<std::string> (*export_to)(engine::Report&, engine::ExportFilter, const std::string&);
    engine::Report::Zoom (*initial_zoom)(const engine::Report&);
    void (*load_from_file)(engine::Report&, const std::string&);
    int (*prepare)(engine::Report&);
    const engine::PreparedReport& (*prepared)(const engine::Report&);
    std::uint32_t (*preview_buttons)(const engine::Report&);
    void (*print)(engine::Report&);
    void (*save_to_file)(const engine::Report&, const std::string&);
    void (*select_printer)(engine::Report&, const std::string&);
    void (*set_copies)(engine::Report&, int);
    void (*set_margins)(engine::Report&, int, double, double, double, double);
    engine::Template& (*templ)(engine::Report&);
    int (*template_page_count)(const engine::Report&);
    std::vector<std::pair<std::string, data::Dataset*>> (*visible_datasets)(const engine::Report&);
    engine::ReportVariables& (*variables)();
    std::vector<std::string> (*variable_names)(const engine::ReportVariables&);
    //! The registry of object kinds: each kind's code (reading, drawing,
    //! properties) runs in the library, the designer only calls it.
    const std::vector<const engine::ObjectKind*>& (*object_kinds)();
    engine::TextMeasurer& (*text_measurer)();
    void (*render_page)(cairo_t*, const engine::Page&);
    bool (*ask_dialogs)(engine::Report&);
};

//! The windows, served by the module (or by a program that links them in).
struct WindowCalls {
    //! kWindowModuleVersion of the module's build, as in EngineCalls.
    std::uint64_t version = 0;
    bool (*display_available)();
    void (*show_preview)(engine::Report&);
    void (*show_designer)(engine::Report&);
    bool (*choose_printer)(engine::Report&);
    engine::DialogAnswer (*show_report_dialog)(const engine::Dialog&);
    void (*show_message)(const std::string&);
    std::optional<std::string> (*input_query)(const std::string&, const std::string&, const std::string&);
    void (*show_about_box)(const std::string&);
    void (*show_about_advc)(const std::string&);
};

//! The windows of this program's own window layer (defined with it).
const WindowCalls& linked_window_calls();

//! The library's side: the windows, loaded on first use. Each call loads the
//! module when it is not loaded yet; a module that cannot be loaded (missing,
//! unreadable, of another build, its GTK missing) throws Error naming it, as
//! a missing display does, so the job answers its failure code and log line.
namespace module {

//! Hands the preview, the designer and the print dialog to the engine
//! (engine::set_window_hooks); nothing is loaded until one opens.
void install();

//! True when the windows can be shown: the module loads and a display opens.
bool display_available();
void show_message(const std::string& text);
std::optional<std::string> input_query(const std::string& caption, const std::string& prompt,
                                       const std::string& initial);
void show_about_box(const std::string& release_date);
void show_about_advc(const std::string& release_date);

//! Serves the windows from the program's own window layer instead of the
//! module (a program that links the windows in, such as the window tests).
void use_linked_windows(const WindowCalls& calls);

//! Where the module is looked for: the folder of the shared object that holds
//! this code (the library), then the module's file name.
std::string module_path();

//! True once the module (or the linked windows) serves the windows.
bool loaded();

}  // namespace module
}  // namespace tarvex::gui
