#pragma once
// The windows of the report library: preview, template designer, about
// dialogs, message box and input prompt. Every window runs on the calling
// thread; the modal ones return when they are closed. Without a display each
// call throws Error at once instead of waiting for a window.
#include <optional>
#include <string>

#include "engine/dialog.h"

typedef struct _GtkWindow GtkWindow;

namespace tarvex::engine {
class Report;
}

namespace tarvex::gui {

//! Hands the preview and the designer to the engine (engine::set_window_hooks),
//! so that Report::show and Report::design open them.
void install();

//! True when a display can be opened (initialises the toolkit on first use).
bool display_available();

//! Modal preview of the report's prepared pages.
void show_preview(engine::Report& report);

//! Modal designer on the report's template.
void show_designer(engine::Report& report);

//! The print dialog: selects the printer and copies chosen there on the
//! report and returns true. False when the dialog is cancelled, or when
//! "print to file" was chosen (the pages are then written to that PDF file
//! here): nothing is left to print. `parent` null: the innermost window of
//! the library.
bool choose_printer(engine::Report& report, GtkWindow* parent = nullptr);

//! Modal dialog of a template's controls before its report is prepared
//! (items already read from their datasets): each control's value on OK;
//! cancelled on Cancel or when the window is closed; not shown without a
//! display.
engine::DialogAnswer show_report_dialog(const engine::Dialog& dialog);

//! Modal message box with the text and an OK button.
void show_message(const std::string& text);

//! Modal input prompt: caption, prompt and initial text; the entered text on
//! OK, nothing on Cancel or when the window is closed.
std::optional<std::string> input_query(const std::string& caption, const std::string& prompt,
                                       const std::string& initial);

//! The two about dialogs: modeless, centred, showing "发布日期:" + the
//! release date. They return at once and close with their button (and at the
//! latest when the outermost window of the library closes, since nobody serves
//! their events once the host's call has returned).
void show_about_box(const std::string& release_date);   //!< TAboutBox
void show_about_advc(const std::string& release_date);  //!< TAbout_advc

}  // namespace tarvex::gui
