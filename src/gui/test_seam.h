#pragma once
// What automated tests use to look at and drive the real windows: a callback
// that runs once each window has been shown and painted, a screenshot taken
// from the display server, and closing a window as its own close button does.
// Nothing here replaces a part of a window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _GtkWindow GtkWindow;

namespace tarvex::gui {

class PreviewWindow;
class DesignerWindow;

struct ShownWindow {
    //! "preview", "designer", "message", "prompt", "about_box", "about_advc"
    std::string kind;
    GtkWindow* window = nullptr;
    PreviewWindow* preview = nullptr;    //!< set for the preview
    DesignerWindow* designer = nullptr;  //!< set for the designer
};

using ShownHook = std::function<void(const ShownWindow&)>;

//! Runs `hook` for each window of the library after its first paint, from an
//! idle of the window's own main loop. An empty hook removes it.
void set_shown_hook(ShownHook hook);

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  //!< row-major, 3 bytes a pixel
    //! Number of different colours (a blank window has one or two).
    std::size_t distinct_colours() const;
    //! Pixels that are not near white inside the rectangle (window pixels).
    std::size_t dark_pixels(int x, int y, int w, int h) const;
    bool write_png(const std::string& path) const;
};

//! The window as the display server shows it now.
Screenshot take_screenshot(GtkWindow* window);

//! Closes the window the way its close button would.
void close_window(GtkWindow* window);

//! Text of the label named `name` (gtk_widget_set_name) inside the window,
//! or empty when there is none.
std::string label_text(GtkWindow* window, const std::string& name);

//! Clicks the button named `name` inside the window; false when missing.
bool click_button(GtkWindow* window, const std::string& name);

//! Serves window events until `done` returns true (checked after each event).
void run_until(const std::function<bool()>& done);

}  // namespace tarvex::gui
