#pragma once
// The report component: the one object the data module drives. It holds the
// loaded template, the report datasets, the printer choice and the prepared
// pages of the last run, and offers the operations the jobs call.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "data/dataset.h"
#include "data/value.h"
#include "engine/dialog.h"
#include "engine/display_list.h"

namespace tarvex::engine {

class Template;        // the template model (template.h)
class TemplateObject;  // one named object of a template page

//! A report variable holds an integer or a text.
using VariableValue = std::variant<std::int64_t, std::string>;

//! The process-wide report variables. Names are matched without regard to
//! ASCII letter case, blanks around a name are ignored, a blank name is
//! ignored; setting an unknown name adds it.
class ReportVariables {
public:
    static ReportVariables& instance();
    void set(const std::string& name, VariableValue value);
    std::optional<VariableValue> get(const std::string& name) const;
    void clear();
    //! Names in the order they were first set (for the designer's list).
    std::vector<std::string> names() const;

private:
    struct Entry { std::string name; VariableValue value; };
    std::vector<Entry> entries_;  // first-set order
    // Case-folded, trimmed name -> position in entries_: a lab report sets
    // thousands of numbered variables per run, a linear search made that
    // quadratic.
    std::unordered_map<std::string, std::size_t> index_;
};

//! Shorthand for ReportVariables::instance().set.
void SetReportVariable(const std::string& name, VariableValue value);

//! The picture files the current job wrote, by native path, with the bytes
//! it wrote. A picture object naming one of these paths shows these bytes:
//! other processes share the picture folder and may empty it or write their
//! own picture under the same name before this job's report reads the file,
//! and the file may not have been written at all (a full disk).
class JobPictureFiles {
public:
    static JobPictureFiles& instance();
    //! The job's picture folder (native path), set before its files are
    //! added. Any other file directly in it is an earlier report's picture or
    //! another process's: withheld() says so, and a picture object naming it
    //! shows nothing.
    void set_folder(const std::string& native_folder);
    void add(const std::string& native_path, std::vector<std::uint8_t> bytes);
    //! The bytes the job wrote as that file, also when the path names the
    //! job's folder in another spelling; nullptr for any other file.
    std::shared_ptr<const ImageData> find(const std::string& native_path) const;
    //! True for a file directly in the job's picture folder (however the path
    //! reaches it) that the job did not write.
    bool withheld(const std::string& native_path) const;
    //! Forgets the files and the folder.
    void clear();

private:
    bool in_folder(const std::string& parent) const;

    std::unordered_map<std::string, std::shared_ptr<const ImageData>> files_;
    std::string folder_;  // lexically normal, empty when there is none
    // The files written directly in that folder, by name, for a template
    // that names the folder in another spelling than the picture variables.
    std::unordered_map<std::string, std::shared_ptr<const ImageData>> in_folder_;
};

enum class ExportFilter { Pdf, Jpeg, Html, Bmp, Csv, Xlsx };

enum class Orientation { Portrait, Landscape };

//! Frees the engine's process-wide caches (decoded and scaled pictures,
//! parsed templates, text layouts, the font map). The library's unload calls
//! it once nothing draws any more; whatever is used later is made afresh.
void release_process_caches() noexcept;

//! What the windows above the engine do for it: the gui layer installs these.
//! Without them (or without a display) show and design throw Error.
struct WindowHooks {
    //! Modal preview of the report's prepared pages; returns when closed.
    std::function<void(class Report&)> show;
    //! Modal designer on the report's template; returns when closed.
    std::function<void(class Report&)> design;
    //! Modal print dialog before print() when the report's print dialog is
    //! on: may choose the printer (select_printer) and copies (set_copies);
    //! returns false when cancelled, and then nothing is printed. Without it
    //! (no display) print() prints without a dialog.
    std::function<bool(class Report&)> print_dialog;
    //! Modal dialog of the template (its items already read from their
    //! datasets) before the report is prepared. Answers not shown, with the
    //! reason, where no window may open (no display, another thread).
    std::function<DialogAnswer(class Report&, const Dialog&)> dialog;
};
void set_window_hooks(WindowHooks hooks);
const WindowHooks& window_hooks();

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // --- template ---
    void clear();                                  //!< ClearReport
    void new_report();                             //!< NewReport: empty template, "Untitled"
    void load_from_blob(const data::Blob& stream); //!< also selects the printer the template names
    data::Blob save_to_blob() const;
    void load_from_file(const std::string& path);
    void save_to_file(const std::string& path) const;
    Template& templ();
    const Template& templ() const;

    // --- datasets ---
    //! Binds a report dataset name to a data-layer dataset (not owned).
    void add_dataset(const std::string& name, data::Dataset* dataset);
    void set_dataset_visible(const std::string& name, bool visible);
    bool dataset_visible(const std::string& name) const;
    //! Visible datasets by name, in the order added.
    std::vector<std::pair<std::string, data::Dataset*>> visible_datasets() const;
    void set_main_dataset(const std::string& name);

    // --- running ---
    //! Builds the pages; returns the page count (also page_count()).
    int prepare();
    int page_count() const;
    const PreparedReport& prepared() const;
    //! Prepares and prints on the selected printer (a dialog only when
    //! print_dialog is on and a display exists). Throws Error on failure.
    void print();
    void show();    //!< modal preview through the window hooks
    void design();  //!< modal designer through the window hooks
    //! The template's dialogs, shown through the window hooks where a window
    //! may open, else their controls' defaults apply and on_note says so
    //! once for the run; each control's value becomes the report variable of
    //! its name. show() and print() ask them when nothing has answered them
    //! since the template was loaded; the designer's preview asks each time;
    //! prepare() applies the defaults when nobody asked (exports). False when
    //! the user cancelled: the run must prepare, print and show nothing.
    bool ask_dialogs();
    //! The dialogs' default values as report variables, without a window
    //! (noted as not shown); for jobs that read them before preparing.
    //! Always true.
    bool use_dialog_defaults();
    //! True when the last show() or print() ended at a cancelled dialog,
    //! having shown and printed nothing.
    bool dialog_cancelled() const;
    //! Exports the prepared pages. Returns the files written.
    std::vector<std::string> export_to(ExportFilter filter, const std::string& file_name);

    // --- objects and pages ---
    //! First object of the name over all pages, without regard to letter case.
    TemplateObject* find_object(const std::string& name);
    //! "font.color" (text objects only; else throws Error) or "fillcolor"
    //! (the kinds' properties of these host names); values are Windows
    //! colour integers 0x00BBGGRR.
    void set_object_property(TemplateObject& object, const std::string& property,
                             std::int64_t value);
    int template_page_count() const;
    //! Windows paper code; width and height in tenths of a millimetre, 0 and 0
    //! meaning the code's own size; bin is kept only.
    //! `page` counts from 0; a code without a known size keeps the page's size.
    void change_paper(int page, int paper_code, int width_tenth_mm, int height_tenth_mm, int bin,
                      Orientation orientation);
    //! Margins in thousandths of a millimetre; `page` counts from 0.
    void set_margins(int page, double left, double top, double right, double bottom);

    // --- expressions ---
    //! Evaluates an expression against the report variables and functions.
    //! Throws Error when it cannot be evaluated.
    data::Value calc(const std::string& expression);

    // --- settings ---
    //! Empty: unchanged; unknown: the default printer. Remembered.
    void select_printer(const std::string& name);
    std::string printer_name() const;
    void set_document_name(const std::string& name);
    std::string document_name() const;
    enum class Zoom { Default, PageWidth, WholePage };
    void set_initial_zoom(Zoom zoom);
    Zoom initial_zoom() const;
    void set_print_dialog(bool on);
    bool print_dialog() const;
    //! Preview buttons as a bit set, bit 0 first: zoom, load, save, print,
    //! find, page setup, exit, design, save to XLS, export, navigator.
    void set_preview_buttons(std::uint32_t bits);
    std::uint32_t preview_buttons() const;
    //! JPEG and HTML export scale (1.0 = 96 dpi).
    void set_export_scale(double scale);
    double export_scale() const;
    //! Copies for print().
    void set_copies(int copies);
    int copies() const;

    //! The measurer prepare() lays text out with; nullptr (the default) is
    //! default_text_measurer(). Not owned.
    void set_text_measurer(class TextMeasurer* measurer);

    // --- designer events (raised by the designer window) ---
    //! Save: (save_as, saved&) with saved passed in true; the window writes
    //! no file of its own while the handler leaves saved set.
    std::function<void(bool save_as, bool& saved)> on_designer_save;
    std::function<void()> on_designer_about;

    //! Raised by prepare() for each note the report's objects left for its
    //! log ("object <name>: <what>"); the data module writes them to the
    //! print log.
    std::function<void(const std::string& note)> on_note;

private:
    bool apply_dialogs(const std::function<DialogAnswer(Report&, const Dialog&)>& ask);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tarvex::engine
