// The library's side of the window module: the engine's table for the
// module, and the module loaded from beside the library when the first
// window opens.
#include <dlfcn.h>

#include <mutex>

#include "engine/render.h"
#include "gui/window_module.h"
#include "gui/window_module_version.h"
#include "platform/error.h"
#include "platform/late_library.h"

namespace tarvex::gui::module {
namespace {

// Built once, on first use. Capture-free lambdas convert to the plain function pointers of
// EngineCalls, so the module calls back into the library without needing its symbols.
const EngineCalls& engine_calls() {
    static const EngineCalls calls = [] {
        using engine::Report;
        EngineCalls c;
        // The module checks this field before using any other one.
        c.version = kWindowModuleVersion;
        c.change_paper = [](Report& r, int page, int code, int w, int h, int bin, engine::Orientation o) {
            r.change_paper(page, code, w, h, bin, o);
        };
        c.design = [](Report& r) { r.design(); };
        c.document_name = [](const Report& r) { return r.document_name(); };
        c.export_to = [](Report& r, engine::ExportFilter f, const std::string& name) { return r.export_to(f, name); };
        c.initial_zoom = [](const Report& r) { return r.initial_zoom(); };
        c.load_from_file = [](Report& r, const std::string& path) { r.load_from_file(path); };
        c.prepare = [](Report& r) { return r.prepare(); };
        c.prepared = [](const Report& r) -> const engine::PreparedReport& { return r.prepared(); };
        c.preview_buttons = [](const Report& r) { return r.preview_buttons(); };
        c.print = [](Report& r) { r.print(); };
        c.save_to_file = [](const Report& r, const std::string& path) { r.save_to_file(path); };
        c.select_printer = [](Report& r, const std::string& name) { r.select_printer(name); };
        c.set_copies = [](Report& r, int copies) { r.set_copies(copies); };
        c.set_margins = [](Report& r, int page, double l, double t, double rt, double b) {
            r.set_margins(page, l, t, rt, b);
        };
        c.templ = [](Report& r) -> engine::Template& { return r.templ(); };
        c.template_page_count = [](const Report& r) { return r.template_page_count(); };
        c.visible_datasets = [](const Report& r) { return r.visible_datasets(); };
        c.variables = []() -> engine::ReportVariables& { return engine::ReportVariables::instance(); };
        c.variable_names = [](const engine::ReportVariables& v) { return v.names(); };
        c.object_kinds = []() -> const std::vector<const engine::ObjectKind*>& { return engine::object_kinds(); };
        c.text_measurer = []() -> engine::TextMeasurer& { return engine::default_text_measurer(); };
        c.render_page = [](cairo_t* cr, const engine::Page& page) { engine::render_page(cr, page); };
        c.ask_dialogs = [](Report& r) { return r.ask_dialogs(); };
        return c;
    }();
    return calls;
}

std::mutex g_mutex;
const WindowCalls* g_windows = nullptr;

// The module stays loaded until the process ends: GTK cannot be unloaded.
const WindowCalls& windows() {
    // The lock is held over the whole load, so concurrent first calls load the module once; later
    // calls return the cached table.
    std::lock_guard lock(g_mutex);
    if (g_windows) return *g_windows;
    const std::string path = module_path();
    platform::LateLibrary module(path.c_str());
    if (!module.opened()) throw Error("the window module cannot be loaded: " + module.error());
    const WindowCalls* (*entry)(const EngineCalls*) = nullptr;
    // If the entry symbol is missing, entry stays null and the version check below reports the
    // module as belonging to another build.
    module.take(entry, kWindowModuleEntry);
    const WindowCalls* calls = entry ? entry(&engine_calls()) : nullptr;
    // Any version mismatch throws, and g_windows stays null, so a later call tries to load again.
    if (!calls || calls->version != kWindowModuleVersion)
        throw Error("the window module " + path + " belongs to another build of the library");
    g_windows = calls;
    return *g_windows;
}

}  // namespace

// Uses dladdr on this function to find the shared object that holds it, e.g.
// "/opt/x/lib/libtarvex.so" gives "/opt/x/lib/libtarvexgui.so". If dladdr fails or the name has no
// slash, only the bare file name is returned.
std::string module_path() {
    Dl_info info{};
    std::string folder;
    if (::dladdr(reinterpret_cast<void*>(&module_path), &info) != 0 && info.dli_fname != nullptr) {
        folder = info.dli_fname;
        const auto slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    return folder + kWindowModuleFile;
}

// Replaces the table without a version check; from then on windows() never loads the module.
void use_linked_windows(const WindowCalls& calls) {
    std::lock_guard lock(g_mutex);
    g_windows = &calls;
}

bool loaded() {
    std::lock_guard lock(g_mutex);
    return g_windows != nullptr;
}

// Each hook calls windows() only when it fires, so installing loads nothing.
void install() {
    engine::WindowHooks hooks;
    hooks.show = [](engine::Report& report) { windows().show_preview(report); };
    hooks.design = [](engine::Report& report) { windows().show_designer(report); };
    // Printing needs no display: without one (or without the windows) it
    // goes on without the dialog.
    hooks.print_dialog = [](engine::Report& report) {
        // Short-circuits: without a display the windows are not reached and the answer is true. If
        // the module cannot load, display_available is false, so printing goes on.
        return !display_available() || windows().choose_printer(report);
    };
    // The template's dialog is skipped without a display (or without the
    // windows): the controls' defaults apply.
    hooks.dialog = [](engine::Report&, const engine::Dialog& dialog) {
        // Skips windows() when display_available is false, so a missing module gives this answer
        // rather than an exception.
        if (!display_available()) return engine::DialogAnswer{false, false, {}, "no display"};
        return windows().show_report_dialog(dialog);
    };
    engine::set_window_hooks(std::move(hooks));
}

// A module that fails to load counts as no display. Only Error is turned into false; other
// exceptions propagate.
bool display_available() {
    try {
        return windows().display_available();
    } catch (const Error&) {
        return false;
    }
}

void show_message(const std::string& text) { windows().show_message(text); }

std::optional<std::string> input_query(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) {
    return windows().input_query(caption, prompt, initial);
}

void show_about_box(const std::string& release_date) { windows().show_about_box(release_date); }
void show_about_advc(const std::string& release_date) { windows().show_about_advc(release_date); }

}  // namespace tarvex::gui::module
