#pragma once
// Shared plumbing of the windows: lazy toolkit start, modal loops and the
// test callback. Only the gui layer includes this.
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/test_seam.h"

namespace tarvex::gui::detail {

//! Starts GTK on first use; throws Error when no display can be opened.
void ensure_display();

//! Shows the window modally and serves events until it is destroyed.
//! `shown` carries the kind and controller for the test callback.
void run_modal(GtkWindow* window, ShownWindow shown);

//! The innermost modal window of the library now open, or null.
GtkWindow* innermost_modal();

//! Announces a modeless window to the test callback after its first paint and
//! keeps track of it so that it closes with the outermost modal window.
void show_modeless(GtkWindow* window, ShownWindow shown);

//! Runs `fn`, turning any exception into a message box: callbacks of the
//! toolkit are C frames that an exception must not cross.
void guarded(GtkWindow* parent, const std::function<void()>& fn);

//! Modal message box with an OK button, over `parent` (may be null).
void message(GtkWindow* parent, const std::string& text);

//! Modal file chooser; the chosen path, or nothing when cancelled. Filters
//! are (name, pattern) pairs; a saved name without extension takes the
//! extension of the filter picked.
std::optional<std::string> choose_file(GtkWindow* parent, const char* title, bool save,
                                       const std::vector<std::pair<const char*, const char*>>& filters,
                                       const std::string& suggested = {});

//! Lays a toolkit-independent colour (0x00BBGGRR) onto cairo.
void set_source_color(cairo_t* cr, unsigned color);

}  // namespace tarvex::gui::detail
