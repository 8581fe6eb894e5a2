#pragma once
// The preview window's controller. The window's buttons call these commands;
// tests call them too, on the window that is really shown.
#include <optional>
#include <string>

#include "engine/display_list.h"
#include "engine/report.h"
#include "gui/toolkit_internal.h"

namespace tarvex::gui {

class PreviewWindow {
public:
    enum class ZoomMode { Percent, PageWidth, WholePage };

    explicit PreviewWindow(engine::Report& report);
    ~PreviewWindow();
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    //! Shows the window and returns when it is closed.
    void run();

    GtkWindow* window() const { return window_; }
    int page_count() const;
    int current_page() const { return current_page_; }  //!< from 0
    void go_to_page(int page);
    //! Screen pixels per point at the current zoom.
    double scale() const { return scale_; }
    void set_zoom(ZoomMode mode, double percent = 100);
    //! Searches the page texts forward from the last hit (letter case of
    //! ASCII ignored); scrolls to the hit and marks it. False when none.
    bool find_next(const std::string& text);
    //! Page and box of the last hit.
    std::optional<std::pair<int, engine::Rect>> last_hit() const { return hit_; }
    //! Prepares the pages again and redraws (after design, page setup, load).
    void refresh();

    // Commands of the buttons.
    void print();
    void export_to(engine::ExportFilter filter, const std::string& path);
    void close();

private:
    void build();
    void add_buttons(GtkWidget* bar);
    void update_layout();
    void update_status();
    double page_top(int page) const;
    void scroll_to(int page, double y_points);
    void on_draw(cairo_t* cr);
    bool on_key(GdkEventKey* event);
    void choose_and_export(bool xls_only);
    void ask_and_find();
    void page_setup();
    void load_template();
    void save_pages();
    void design();

    engine::Report& report_;
    GtkWindow* window_ = nullptr;
    GtkWidget* area_ = nullptr;
    GtkWidget* scroller_ = nullptr;
    GtkWidget* status_ = nullptr;
    GtkWidget* page_entry_ = nullptr;
    GtkWidget* zoom_combo_ = nullptr;
    ZoomMode zoom_mode_ = ZoomMode::Percent;
    double percent_ = 100;
    double scale_ = 96.0 / 72.0;
    int current_page_ = 0;
    std::optional<std::pair<int, engine::Rect>> hit_;
    int hit_item_ = -1;
    std::string last_find_;
    bool prepared_ = false;
    int last_view_width_ = -1;
    // Idle callbacks hold this window; they are removed with it, so one still
    // pending when the window goes never runs on a freed window.
    guint start_idle_ = 0;
    guint layout_idle_ = 0;
};

}  // namespace tarvex::gui
