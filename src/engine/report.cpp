// The Report facade: the one object the data module drives. It owns the
// loaded template and the pages of the last run, binds report dataset names
// to data-layer datasets, and hands pages to the outputs and windows.
#include "engine/report.h"

#include <algorithm>
#include <cmath>

#include "data/field.h"
#include "engine/image_cache.h"
#include "engine/layout.h"
#include "engine/objects/object_kind.h"
#include "engine/printing.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/template_expr.h"
#include "engine/template_stream.h"
#include "engine/text_layout.h"
#include "engine/text_measure.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace tarvex::engine {
namespace {

using data::same_name;

// A single WindowHooks per process, built on first use; set_window_hooks replaces it whole and
// window_hooks reads it, so every Report sees the same hooks.
WindowHooks& hooks() {
    static WindowHooks h;
    return h;
}

// Windows colour integers as hosts pass them; clNone is transparent.
Color colour_value(std::int64_t value, const std::string& property) {
    if (value == 0x1FFFFFFF) return kNoColor;
    // Only values with the top byte zero are accepted, read low byte first as red by
    // set_source_color: 0x0000FF is red, 0xFF0000 blue. Negative values and any value with a high
    // byte set throw, naming the property as the host spelled it.
    if (value < 0 || value > 0xFFFFFF)
        throw Error("SetObjectProperty " + property + ": " + std::to_string(value) + " is not a colour");
    return static_cast<Color>(value);
}

// Calc sees the report variables and the fields of the visible datasets;
// unlike a text object, an unknown name is an error.
class CalcContext final : public ExprContext {
public:
    explicit CalcContext(std::vector<std::pair<std::string, data::Dataset*>> datasets)
        : datasets_(std::move(datasets)) {}
    // Integer report variables stay integers; any other variable comes back as text. An unknown
    // name gives nullopt.
    std::optional<data::Value> variable(const std::string& name) override {
        auto v = ReportVariables::instance().get(name);
        if (!v) return std::nullopt;
        if (auto i = std::get_if<std::int64_t>(&*v)) return data::Value::integer(*i);
        return data::Value::text(std::get<std::string>(*v));
    }
    std::optional<data::Value> field(const std::string& ds_name, const std::string& field_name) override {
        // The first active binding with a matching name answers; null or inactive datasets are
        // skipped, so a later binding of the same name can still match.
        for (auto& [n, ds] : datasets_) {
            if (!ds || !ds->active() || !same_name(n, ds_name)) continue;
            int idx = ds->field_index(field_name);
            // A missing field of a found dataset throws here instead of returning nullopt, so a
            // misspelt field is not mistaken for an unknown name.
            if (idx < 0) throw Error("dataset " + ds_name + " has no field " + field_name);
            // With no current row (past the end, or record number 0) the field is an empty Value
            // rather than text.
            if (ds->eof() || ds->record_number() == 0) return data::Value();
            // The field is always returned as its display text, so numeric fields arrive as text.
            return data::Value::text(ds->display_text(idx));
        }
        return std::nullopt;
    }
    bool lenient() const override { return false; }

private:
    std::vector<std::pair<std::string, data::Dataset*>> datasets_;
};

// Local date as yyyy-MM-dd; it fills empty Date controls and is passed to dialog_defaults.
std::string today() {
    return platform::format_datetime(platform::local_now().tm, "yyyy-MM-dd");
}

// The texts of a dataset's field over its rows, each once, in the order they
// come; the dataset is left on the row it was on.
std::vector<std::string> field_items(data::Dataset& ds, int field) {
    // Linear search keeps the first occurrence: rows A, B, A, C give A, B, C.
    std::vector<std::string> items;
    const int row = ds.record_number();
    for (ds.first(); !ds.eof(); ds.next()) {
        std::string text = ds.display_text(field);
        if (std::find(items.begin(), items.end(), text) == items.end()) items.push_back(std::move(text));
    }
    // The old row is restored by walking from the first: row 3 means first() then two next()
    // calls. Row 0 or 1 leaves it on the first row, and a dataset that shrank stops at its end.
    ds.first();
    for (int r = 1; r < row && !ds.eof(); ++r) ds.next();
    return items;
}

}  // namespace

// The hooks are replaced as a unit; a member left empty turns off that window.
void set_window_hooks(WindowHooks h) { hooks() = std::move(h); }

void release_process_caches() noexcept {
    release_image_caches();
    release_template_cache();
    release_text_engine();
}
const WindowHooks& window_hooks() { return hooks(); }

struct Report::Impl {
    // A report dataset name bound to a data-layer dataset that the report does not own; the
    // pointer may be null, and visibility starts on.
    struct Binding {
        std::string name;
        data::Dataset* dataset = nullptr;
        bool visible = true;
    };
    // A Report starts on a new template; clear() instead leaves an empty Template().
    Template templ = Template::make_new();
    std::vector<Binding> datasets;
    std::string main_dataset;
    PreparedReport prepared;
    // False after any template, object, paper or margin change; export_to prepares again only when
    // it is false.
    bool prepared_valid = false;
    std::string printer;
    std::string document_name = "Untitled";
    Zoom zoom = Zoom::Default;
    bool print_dialog = false;
    std::uint32_t preview_buttons = 0;
    double export_scale = 1.0;
    int copies = 1;
    // Not owned; null means default_text_measurer().
    TextMeasurer* measurer = nullptr;
    // The template's dialogs: answered (shown or their defaults applied)
    // since the template was loaded; the last show or print cancelled at one.
    bool dialogs_answered = false;
    bool dialog_cancelled = false;
    bool defaults_noted = false;
    // Every name a dialog set, so forget_dialogs can blank them; names repeat when dialogs are
    // applied again, which is harmless.
    std::vector<std::string> dialog_variables;  // set by this report's dialogs

    // A new template starts its dialogs afresh; the values the last one's
    // controls left are not the next report's.
    void forget_dialogs() {
        // Variables are set to empty text rather than removed, so a check variable that held 1 or
        // 0 becomes an empty string.
        for (const auto& name : dialog_variables) ReportVariables::instance().set(name, std::string());
        dialog_variables.clear();
        dialogs_answered = dialog_cancelled = defaults_noted = false;
    }

    Binding* binding(const std::string& name) {
        for (auto& b : datasets)
            if (same_name(b.name, name)) return &b;
        return nullptr;
    }
    TemplatePage& page(int index) {
        // Index counts from 0 but the message counts from 1: index 0 reports "page 1".
        if (index < 0 || index >= static_cast<int>(templ.pages.size()))
            throw Error("the template has no page " + std::to_string(index + 1));
        return templ.pages[static_cast<size_t>(index)];
    }
};

Report::Report() : impl_(std::make_unique<Impl>()) {}
Report::~Report() = default;

// --- template ---

void Report::clear() {
    // Unlike new_report, the document name is kept and the template becomes an empty Template().
    impl_->forget_dialogs();
    impl_->templ = Template();
    impl_->prepared = {};
    impl_->prepared_valid = false;
}

void Report::new_report() {
    impl_->forget_dialogs();
    impl_->templ = Template::make_new();
    impl_->document_name = impl_->templ.document_name;
    impl_->prepared = {};
    impl_->prepared_valid = false;
}

void Report::load_from_blob(const data::Blob& stream) {
    // The template is read before anything is reset, so a load that throws leaves the old
    // template, dialogs and pages in place.
    Template t = template_from_stream(stream);
    impl_->forget_dialogs();
    impl_->templ = std::move(t);
    impl_->document_name = impl_->templ.document_name;
    impl_->prepared = {};
    impl_->prepared_valid = false;
    // A printer named in the template is selected; one not installed falls back to the default
    // printer.
    if (!impl_->templ.printer_name.empty()) select_printer(impl_->templ.printer_name);
}

data::Blob Report::save_to_blob() const { return template_to_stream(impl_->templ); }

void Report::load_from_file(const std::string& path) {
    Template t = load_template_file(platform::native_path(path));
    impl_->forget_dialogs();
    impl_->templ = std::move(t);
    impl_->document_name = impl_->templ.document_name;
    impl_->prepared = {};
    impl_->prepared_valid = false;
    if (!impl_->templ.printer_name.empty()) select_printer(impl_->templ.printer_name);
}

void Report::save_to_file(const std::string& path) const {
    std::string native = platform::native_path(path);
    // A name without an extension gets the template extension.
    auto slash = native.find_last_of('/');
    auto dot = native.find_last_of('.');
    // The dot must come after the last slash: "out.v2/report" gets ".rmf", "report.x" is saved as
    // is.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) native += ".rmf";
    save_template_file(impl_->templ, native);
}

Template& Report::templ() { return impl_->templ; }
const Template& Report::templ() const { return impl_->templ; }

// --- datasets ---

void Report::add_dataset(const std::string& name, data::Dataset* dataset) {
    // Binding a name again swaps only the dataset; its visibility stays.
    if (auto* b = impl_->binding(name)) {
        b->dataset = dataset;
        return;
    }
    impl_->datasets.push_back({name, dataset, true});
}

void Report::set_dataset_visible(const std::string& name, bool visible) {
    auto* b = impl_->binding(name);
    // An unknown name throws here, whereas dataset_visible just answers false.
    if (!b) throw Error("no report dataset " + name);
    b->visible = visible;
}

bool Report::dataset_visible(const std::string& name) const {
    for (const auto& b : impl_->datasets)
        if (same_name(b.name, name)) return b.visible;
    return false;
}

// Bindings in the order added, skipping hidden ones and those without a dataset.
std::vector<std::pair<std::string, data::Dataset*>> Report::visible_datasets() const {
    std::vector<std::pair<std::string, data::Dataset*>> out;
    for (const auto& b : impl_->datasets)
        if (b.visible && b.dataset) out.emplace_back(b.name, b.dataset);
    return out;
}

void Report::set_main_dataset(const std::string& name) { impl_->main_dataset = name; }

// --- running ---

int Report::prepare() {
    // Exports and jobs that show no window run on the controls' defaults.
    if (!impl_->dialogs_answered) use_dialog_defaults();
    LayoutInput in;
    in.templ = &impl_->templ;
    in.datasets = visible_datasets();
    in.main_dataset = impl_->main_dataset;
    in.document_name = impl_->document_name;
    std::vector<std::string> notes;
    in.notes = &notes;
    TextMeasurer& m = impl_->measurer ? *impl_->measurer : default_text_measurer();
    // Cleared before layout, so if layout_report throws the old pages stay but are marked stale
    // and the next export prepares again.
    impl_->prepared_valid = false;
    impl_->prepared = layout_report(in, m);
    impl_->prepared_valid = true;
    // Notes go to on_note only after layout succeeded.
    if (on_note)
        for (const auto& note : notes) on_note(note);
    return page_count();
}

int Report::page_count() const { return static_cast<int>(impl_->prepared.pages.size()); }
const PreparedReport& Report::prepared() const { return impl_->prepared; }

void Report::print() {
    // Order: reset the cancel flag, ask unanswered dialogs (stop on cancel), offer the print
    // dialog hook if enabled, then prepare afresh even if the pages are current.
    impl_->dialog_cancelled = false;
    if (!impl_->dialogs_answered && !ask_dialogs()) return;
    if (impl_->print_dialog && hooks().print_dialog && !hooks().print_dialog(*this)) return;
    prepare();
    PrintOptions options;
    options.printer = impl_->printer;
    options.title = impl_->document_name;
    options.copies = impl_->copies;
    print_report(impl_->prepared, options);
}

void Report::show() {
    // Without a show hook this throws before any dialog state changes; the hook itself is left to
    // prepare.
    if (!hooks().show) throw Error("no display: the preview window is not available");
    impl_->dialog_cancelled = false;
    if (!impl_->dialogs_answered && !ask_dialogs()) return;
    hooks().show(*this);
}

void Report::design() {
    if (!hooks().design) throw Error("no display: the designer window is not available");
    hooks().design(*this);
}

bool Report::apply_dialogs(const std::function<DialogAnswer(Report&, const Dialog&)>& ask) {
    impl_->dialog_cancelled = false;
    std::string why_not;
    std::vector<std::string> notes;
    // Each dialog is copied, so the items and today's dates filled in below never change the
    // template.
    for (Dialog dialog : impl_->templ.dialogs) {
        for (auto& c : dialog.controls) {
            if (c.kind == ControlKind::Date && c.value.empty()) c.value = today();
            if (!control_has_items(c.kind) || c.dataset.empty()) continue;
            data::Dataset* ds = nullptr;
            // With several matches the last visible dataset wins.
            for (const auto& [name, d] : visible_datasets())
                if (same_name(name, c.dataset)) ds = d;
            // An absent, inactive or field-less dataset gives -1: a note is recorded and the
            // control keeps the items it had.
            const int field = ds && ds->active() ? ds->field_index(c.field) : -1;
            if (field < 0)
                notes.push_back("dialog control " + c.name + ": no field " + c.field + " in dataset " + c.dataset);
            else
                c.items = field_items(*ds, field);
        }
        DialogAnswer answer = ask(*this, dialog);
        // A cancel counts only for a shown dialog; the variables of earlier dialogs stay set and
        // dialogs_answered stays false, so the next show or print asks again.
        if (answer.shown && answer.cancelled) {
            impl_->dialog_cancelled = true;
            return false;
        }
        // A dialog that was not shown takes its controls' defaults; only the first reason is kept
        // for the note.
        if (!answer.shown) {
            if (why_not.empty()) why_not = answer.why_not;
            answer.values = dialog_defaults(dialog, today());
        }
        for (const auto& c : dialog.controls) {
            if (!control_has_value(c.kind)) continue;
            std::string value;
            // The last answer with the control's name wins; no answer leaves the value empty.
            for (const auto& [name, v] : answer.values)
                if (name == c.name) value = v;
            // Check controls are stored as the integer 1 or 0, other controls as text.
            if (c.kind == ControlKind::Check)
                ReportVariables::instance().set(c.name, std::int64_t{control_checked(value) ? 1 : 0});
            else
                ReportVariables::instance().set(c.name, value);
            impl_->dialog_variables.push_back(c.name);
        }
    }
    impl_->dialogs_answered = true;
    // Once for the run, whatever prepares or prints it again.
    if (!why_not.empty() && !impl_->defaults_noted) {
        impl_->defaults_noted = true;
        notes.push_back("report dialog not shown (" + why_not + "): the controls' default values apply");
    }
    if (on_note)
        for (const auto& note : notes) on_note(note);
    return true;
}

bool Report::ask_dialogs() {
    if (hooks().dialog) return apply_dialogs(hooks().dialog);
    // Without a dialog hook every dialog counts as not shown, so the defaults apply.
    return apply_dialogs([](Report&, const Dialog&) { return DialogAnswer{false, false, {}, "no window layer"}; });
}

bool Report::use_dialog_defaults() {
    // No dialogs returns early without marking them answered, so each prepare checks again.
    if (impl_->templ.dialogs.empty()) return true;
    return apply_dialogs([](Report&, const Dialog&) { return DialogAnswer{false, false, {}, "no window is shown"}; });
}

bool Report::dialog_cancelled() const { return impl_->dialog_cancelled; }

std::vector<std::string> Report::export_to(ExportFilter filter, const std::string& file_name) {
    if (file_name.empty()) throw Error("export: no file name");
    // Pages already prepared and still valid are exported as they are.
    if (!impl_->prepared_valid) prepare();
    std::string path = platform::native_path(file_name);
    const auto& pages = impl_->prepared;
    // A process killed while it exported here left its temporary for good;
    // each export clears away those that are surely dead.
    const std::size_t slash = path.rfind('/');
    // The folder of the file: "out/r.pdf" gives "out", "/r.pdf" gives "/" (the slash at 0 is kept
    // by the max), "r.pdf" gives ".".
    platform::remove_stale_temporaries(slash == std::string::npos ? std::string(".")
                                                                  : path.substr(0, std::max<std::size_t>(slash, 1)));
    switch (filter) {
        case ExportFilter::Pdf: {
            PdfOptions o;
            o.title = impl_->document_name;
            export_pdf(pages, path, o);
            return {path};
        }
        // JPEG and HTML use the export scale; BMP always uses 1.0.
        case ExportFilter::Jpeg: return export_jpeg(pages, path, impl_->export_scale);
        case ExportFilter::Html: return export_html(pages, path, impl_->export_scale);
        case ExportFilter::Bmp: return export_bmp(pages, path, 1.0);
        case ExportFilter::Csv: export_csv(pages, path); return {path};
        case ExportFilter::Xlsx: export_xlsx(pages, path); return {path};
    }
    // Reached only for a filter value outside the listed cases.
    throw Error("export: unknown filter");
}

// --- objects and pages ---

TemplateObject* Report::find_object(const std::string& name) { return impl_->templ.find_object(name); }

void Report::set_object_property(TemplateObject& object, const std::string& property, std::int64_t value) {
    // Hosts set colours by the names the kinds give them ("font.color" of a
    // text object, "fillcolor" of anything with a fill).
    const std::string name = platform::ascii_lowercase(property);
    // The property name is compared in ASCII lowercase; only these two names are accepted,
    // whatever the object's kind.
    if (name != "font.color" && name != "fillcolor") throw Error("SetObjectProperty: unknown property " + property);
    const ObjectProperty* target = nullptr;
    // The last property of the kind with that host name is used.
    for (const auto& p : object.kind().properties)
        if (!p.host_name.empty() && p.host_name == name) target = &p;
    if (!target)
        throw Error("SetObjectProperty " + name + ": object " + object.name + " is a " + object.kind_name() +
                    ", which has no " + name);
    // The colour is checked only once the object is known to have the property, so a wrong kind is
    // reported before a bad value.
    target->set(object, colour_value(value, property));
    // The pages no longer match the template, so the next export prepares again.
    impl_->prepared_valid = false;
}

int Report::template_page_count() const { return static_cast<int>(impl_->templ.pages.size()); }

void Report::change_paper(int page, int paper_code, int width_tenth_mm, int height_tenth_mm, int bin,
                          Orientation orientation) {
    TemplatePage& p = impl_->page(page);
    if (width_tenth_mm < 0 || height_tenth_mm < 0) throw Error("ChangePaper: negative paper size");
    double w = 0, h = 0;
    // Both sizes given set the paper in millimetres (2100 x 2970 becomes 210 x 297); a zero size
    // takes the standard size of the paper code, and an unknown code keeps the old size while
    // still recording the code.
    if (width_tenth_mm > 0 && height_tenth_mm > 0) {
        p.paper_width = width_tenth_mm / 10.0;
        p.paper_height = height_tenth_mm / 10.0;
    } else if (paper_size_mm(paper_code, w, h)) {
        p.paper_width = w;
        p.paper_height = h;
    }
    p.paper_code = paper_code;
    p.bin = bin;
    p.orientation = orientation;
    impl_->prepared_valid = false;
}

void Report::set_margins(int page, double left, double top, double right, double bottom) {
    TemplatePage& p = impl_->page(page);
    // !(m >= 0) catches NaN and negatives; isfinite catches infinity.
    for (double m : {left, top, right, bottom})
        if (!(m >= 0) || !std::isfinite(m)) throw Error("margins must not be negative");
    // Each margin is divided by 1000: 25000 becomes 25.
    p.margin_left = left / 1000.0;
    p.margin_top = top / 1000.0;
    p.margin_right = right / 1000.0;
    p.margin_bottom = bottom / 1000.0;
    impl_->prepared_valid = false;
}

// --- expressions ---

data::Value Report::calc(const std::string& expression) {
    // The datasets are captured as visible at this call.
    CalcContext context(visible_datasets());
    return evaluate_expression(expression, context);
}

// --- settings ---

void Report::select_printer(const std::string& name) {
    if (name.empty()) return;
    // The stored name is spelled as the printer list spells it.
    for (const auto& n : printer_names()) {
        if (same_name(n, name)) {
            impl_->printer = n;
            return;
        }
    }
    // An unknown name selects the default printer rather than keeping the previous choice.
    impl_->printer = default_printer();
}

std::string Report::printer_name() const { return impl_->printer; }
void Report::set_document_name(const std::string& name) {
    impl_->document_name = name;
    // Also renames the pages already prepared, without preparing again or marking them stale.
    impl_->prepared.document_name = name;
}
std::string Report::document_name() const { return impl_->document_name; }
void Report::set_initial_zoom(Zoom zoom) { impl_->zoom = zoom; }
Report::Zoom Report::initial_zoom() const { return impl_->zoom; }
void Report::set_print_dialog(bool on) { impl_->print_dialog = on; }
bool Report::print_dialog() const { return impl_->print_dialog; }
void Report::set_preview_buttons(std::uint32_t bits) { impl_->preview_buttons = bits; }
std::uint32_t Report::preview_buttons() const { return impl_->preview_buttons; }
void Report::set_export_scale(double scale) { impl_->export_scale = scale; }
double Report::export_scale() const { return impl_->export_scale; }
// Clamped: 0 becomes 1, 5000 becomes 999.
void Report::set_copies(int copies) { impl_->copies = std::clamp(copies, 1, 999); }
int Report::copies() const { return impl_->copies; }
// Not owned; null returns to default_text_measurer on the next prepare.
void Report::set_text_measurer(TextMeasurer* measurer) { impl_->measurer = measurer; }

}  // namespace tarvex::engine
