// The module's side of the window module: its one exported function, and the
// engine functions the windows call, defined here to go through the table the
// library hands over (the library's own definitions are not visible to other
// shared objects).
#include "engine/objects/object_kind.h"
#include "engine/render.h"
#include "engine/text_measure.h"
#include "engine/report.h"
#include "gui/window_module.h"
#include "gui/window_module_version.h"

namespace tarvex::gui {
namespace {

// Set by tarvex_window_module and read only through engine_calls, which dereferences it without a
// check, so none of the engine functions defined below may be called before the module function
// has accepted a table.
const EngineCalls* g_engine = nullptr;

const EngineCalls& engine_calls() { return *g_engine; }

}  // namespace
}  // namespace tarvex::gui

// The module's one exported entry. A null table, or one whose version differs from
// kWindowModuleVersion, gets null back and leaves the stored pointer as it was, so the library
// learns of the mismatch instead of calling through a table laid out differently. A later call
// with a matching table replaces the stored pointer, but the WindowCalls it returns are built only
// once.
extern "C" __attribute__((visibility("default"))) const tarvex::gui::WindowCalls* tarvex_window_module(
    const tarvex::gui::EngineCalls* engine) {
    using namespace tarvex::gui;
    if (engine == nullptr || engine->version != kWindowModuleVersion) return nullptr;
    g_engine = engine;
    // Built on the first accepted call and kept for the process: a copy of linked_window_calls
    // with the module's version stamped on it, so the library can check the reply as well.
    static const WindowCalls calls = [] {
        WindowCalls c = linked_window_calls();
        c.version = kWindowModuleVersion;
        return c;
    }();
    return &calls;
}

namespace tarvex::engine {

using gui::engine_calls;

// Every engine member from here on keeps its declared signature and passes its arguments unchanged
// to the table's entry of the same name, with the object itself as the first argument where there
// is one.
void Report::change_paper(int page, int paper_code, int width_tenth_mm, int height_tenth_mm, int bin,
                          Orientation orientation) {
    engine_calls().change_paper(*this, page, paper_code, width_tenth_mm, height_tenth_mm, bin, orientation);
}
bool Report::ask_dialogs() { return engine_calls().ask_dialogs(*this); }
void Report::design() { engine_calls().design(*this); }
std::string Report::document_name() const { return engine_calls().document_name(*this); }
std::vector<std::string> Report::export_to(ExportFilter filter, const std::string& file_name) {
    return engine_calls().export_to(*this, filter, file_name);
}
Report::Zoom Report::initial_zoom() const { return engine_calls().initial_zoom(*this); }
void Report::load_from_file(const std::string& path) { engine_calls().load_from_file(*this, path); }
int Report::prepare() { return engine_calls().prepare(*this); }
const PreparedReport& Report::prepared() const { return engine_calls().prepared(*this); }
std::uint32_t Report::preview_buttons() const { return engine_calls().preview_buttons(*this); }
void Report::print() { engine_calls().print(*this); }
void Report::save_to_file(const std::string& path) const { engine_calls().save_to_file(*this, path); }
void Report::select_printer(const std::string& name) { engine_calls().select_printer(*this, name); }
void Report::set_copies(int copies) { engine_calls().set_copies(*this, copies); }
void Report::set_margins(int page, double left, double top, double right, double bottom) {
    engine_calls().set_margins(*this, page, left, top, right, bottom);
}
Template& Report::templ() { return engine_calls().templ(*this); }
int Report::template_page_count() const { return engine_calls().template_page_count(*this); }
std::vector<std::pair<std::string, data::Dataset*>> Report::visible_datasets() const {
    return engine_calls().visible_datasets(*this);
}
// The variables singleton, the object kinds and the text measurer are also fetched from the table,
// so the windows work on the library's own instances rather than on copies of their own.
ReportVariables& ReportVariables::instance() { return engine_calls().variables(); }
std::vector<std::string> ReportVariables::names() const { return engine_calls().variable_names(*this); }
const std::vector<const ObjectKind*>& object_kinds() { return engine_calls().object_kinds(); }
TextMeasurer& default_text_measurer() { return engine_calls().text_measurer(); }
void render_page(cairo_t* cr, const Page& page) { engine_calls().render_page(cr, page); }

}  // namespace tarvex::engine
