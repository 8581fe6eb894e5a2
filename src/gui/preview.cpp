// The preview: every prepared page one under the other in a scrolled view,
// drawn by the same renderer as the exports, with the buttons the report's
// button set asks for.
#include "gui/preview.h"

#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/render.h"
#include "engine/template.h"
#include "gui/gui.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::gui {

namespace {

// Screen pixels, not points: the gap above the first page, below each page, and the least space
// left and right of a page.
constexpr double kMargin = 16;  // pixels around and between pages
// 96 pixels per inch over 72 points per inch. At 100% a page 595.28 points wide is drawn about 794
// pixels wide.
constexpr double kScreenPerPoint = 96.0 / 72.0;

// Button bits, bit 0 first.
enum Button {
    // Each enumerator's value is its bit number in Report::preview_buttons, so kZoom is bit 0 and
    // kNavigator bit 10. The order here does not set the order of the buttons on the bar;
    // add_buttons does.
    kZoom, kLoad, kSave, kPrint, kFind, kPageSetup, kExit, kDesign, kSaveXls, kExport, kNavigator
};

// Example: with bits 0b1001, kZoom (bit 0) and kPrint (bit 3) are set and every other button is
// off.
bool has(std::uint32_t bits, Button b) { return (bits >> b) & 1u; }

const engine::PreparedReport& pages_of(const engine::Report& report) { return report.prepared(); }

// percent is used only for Percent mode. The two fitting choices carry 0, which set_zoom reads as
// "keep the current percent".
struct ZoomChoice { const char* label; PreviewWindow::ZoomMode mode; double percent; };
// The combo's row index is the index into this array, and the "changed" handler looks the choice
// up by that index. Row 4 ("100%") is the default selection in add_buttons, so the rows must keep
// this order.
constexpr ZoomChoice kZoomChoices[] = {
    {"页宽", PreviewWindow::ZoomMode::PageWidth, 0},
    {"整页", PreviewWindow::ZoomMode::WholePage, 0},
    {"50%", PreviewWindow::ZoomMode::Percent, 50},
    {"75%", PreviewWindow::ZoomMode::Percent, 75},
    {"100%", PreviewWindow::ZoomMode::Percent, 100},
    {"150%", PreviewWindow::ZoomMode::Percent, 150},
    {"200%", PreviewWindow::ZoomMode::Percent, 200},
};

// Looks only after the last slash. Examples: "/tmp/a.b/report" gives "" because the last dot lies
// in a directory name; "Out.PDF" gives "pdf"; "report." gives "".
std::string extension_of(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return platform::ascii_lowercase(path.substr(dot + 1));
}

}  // namespace

// Default maps to Percent mode at the percent_ the object already holds. build then creates the
// widgets before anything is prepared; the pages are prepared later, in run.
PreviewWindow::PreviewWindow(engine::Report& report) : report_(report) {
    switch (report.initial_zoom()) {
        case engine::Report::Zoom::PageWidth: zoom_mode_ = ZoomMode::PageWidth; break;
        case engine::Report::Zoom::WholePage: zoom_mode_ = ZoomMode::WholePage; break;
        case engine::Report::Zoom::Default: zoom_mode_ = ZoomMode::Percent; break;
    }
    build();
}

// Both idle callbacks hold this object's address, so they are removed before it goes away. window_
// is a weak pointer (see build), so a window GTK has already destroyed leaves it null and is not
// destroyed a second time.
PreviewWindow::~PreviewWindow() {
    if (start_idle_ != 0) g_source_remove(start_idle_);
    if (layout_idle_ != 0) g_source_remove(layout_idle_);
    if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

int PreviewWindow::page_count() const { return static_cast<int>(pages_of(report_).pages.size()); }

void PreviewWindow::build() {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // GTK nulls window_ when the window is destroyed, for example after close. close and the
    // destructor rely on this null test.
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    std::string caption = report_.document_name();
    gtk_window_set_title(window_, caption.c_str());
    gtk_window_set_default_size(window_, 900, 700);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_name(bar, "toolbar");
    gtk_container_set_border_width(GTK_CONTAINER(bar), 4);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);

    scroller_ = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_box_pack_start(GTK_BOX(box), scroller_, TRUE, TRUE, 0);
    area_ = gtk_drawing_area_new();
    gtk_widget_set_name(area_, "pages");
    gtk_container_add(GTK_CONTAINER(scroller_), area_);
    status_ = gtk_label_new("");
    gtk_widget_set_name(status_, "status");
    gtk_label_set_xalign(GTK_LABEL(status_), 0);
    gtk_widget_set_margin_start(status_, 6);
    gtk_box_pack_start(GTK_BOX(box), status_, FALSE, FALSE, 2);

    // Returning TRUE ends draw handling for the area; on_draw paints the whole clip itself.
    g_signal_connect(area_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer self) {
                         static_cast<PreviewWindow*>(self)->on_draw(cr);
                         return TRUE;
                     }),
                     this);
    g_signal_connect(scroller_, "size-allocate",
                     G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer self) {
                         auto* p = static_cast<PreviewWindow*>(self);
                         const int w = gtk_widget_get_allocated_width(p->scroller_);
                         // Only the fitting modes depend on the view width. Skipping an unchanged
                         // width keeps the size request made in update_layout, which leads to
                         // another allocation, from starting the layout over for the same width.
                         if (p->zoom_mode_ == ZoomMode::Percent || w == p->last_view_width_) return;
                         p->last_view_width_ = w;
                         // Sizes may not change inside an allocation pass.
                         if (p->layout_idle_ != 0) return;
                         p->layout_idle_ = g_idle_add(+[](gpointer self) -> gboolean {
                             auto* window = static_cast<PreviewWindow*>(self);
                             // Cleared before update_layout, so that an allocation caused by the
                             // new size request can schedule the next layout.
                             window->layout_idle_ = 0;
                             window->update_layout();
                             return G_SOURCE_REMOVE;
                         }, p);
                     }),
                     this);
    g_signal_connect(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller_)),
                     "value-changed", G_CALLBACK(+[](GtkAdjustment* adj, gpointer self) {
                         auto* p = static_cast<PreviewWindow*>(self);
                         // The current page is the last page whose top is at or above a point one
                         // third of the way down the view. Example: value 1000 and page size 600
                         // give a probe of 1200, so a page whose top is at 1150 becomes current.
                         const double probe = gtk_adjustment_get_value(adj) +
                                              gtk_adjustment_get_page_size(adj) / 3;
                         int page = 0;
                         while (page + 1 < p->page_count() && p->page_top(page + 1) <= probe) ++page;
                         if (page != p->current_page_) {
                             p->current_page_ = page;
                             p->update_status();
                         }
                     }),
                     this);
    g_signal_connect(window_, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
                         // on_key's result tells GTK whether the key was consumed; false lets it
                         // go on to the focused widget.
                         return static_cast<PreviewWindow*>(self)->on_key(e);
                     }),
                     this);
    add_buttons(bar);
}

void PreviewWindow::add_buttons(GtkWidget* bar) {
    // Only buttons whose bit is set are created, and they appear in the order of the tests below,
    // whatever the bit order.
    const std::uint32_t bits = report_.preview_buttons();
    auto button = [&](const char* name, const char* label, void (*fn)(PreviewWindow*)) {
        GtkWidget* b = gtk_button_new_with_label(label);
        gtk_widget_set_name(b, name);
        // Each button carries its command as a function pointer in its object data, so one click
        // handler serves them all. The lambdas passed to button capture nothing, which lets them
        // convert to that pointer type.
        g_object_set_data(G_OBJECT(b), "command", reinterpret_cast<gpointer>(fn));
        g_signal_connect(b, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer self) {
                             auto* p = static_cast<PreviewWindow*>(self);
                             auto fn = reinterpret_cast<void (*)(PreviewWindow*)>(
                                 g_object_get_data(G_OBJECT(b), "command"));
                             // The command runs inside detail::guarded with this window as the
                             // parent.
                             detail::guarded(p->window_, [&] { fn(p); });
                         }),
                         this);
        gtk_box_pack_start(GTK_BOX(bar), b, FALSE, FALSE, 0);
        return b;
    };
    if (has(bits, kZoom)) {
        zoom_combo_ = gtk_combo_box_text_new();
        gtk_widget_set_name(zoom_combo_, "zoom");
        // Row 4 ("100%") is the default. Only PageWidth and WholePage are matched to a row,
        // because a Percent mode may hold a percent that no row shows.
        int active = 4;
        for (std::size_t i = 0; i < std::size(kZoomChoices); ++i) {
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(zoom_combo_), kZoomChoices[i].label);
            if (kZoomChoices[i].mode == zoom_mode_ && zoom_mode_ != ZoomMode::Percent)
                active = static_cast<int>(i);
        }
        gtk_combo_box_set_active(GTK_COMBO_BOX(zoom_combo_), active);
        g_signal_connect(zoom_combo_, "changed", G_CALLBACK(+[](GtkComboBox* c, gpointer self) {
                             const int i = gtk_combo_box_get_active(c);
                             // -1 means no row is active; indexing the array with it would read
                             // out of bounds.
                             if (i < 0) return;
                             static_cast<PreviewWindow*>(self)->set_zoom(kZoomChoices[i].mode,
                                                                         kZoomChoices[i].percent);
                         }),
                         this);
        gtk_box_pack_start(GTK_BOX(bar), zoom_combo_, FALSE, FALSE, 0);
    }
    if (has(bits, kLoad)) button("load", "打开", [](PreviewWindow* p) { p->load_template(); });
    if (has(bits, kSave)) button("save", "保存", [](PreviewWindow* p) { p->save_pages(); });
    if (has(bits, kPrint)) button("print", "打印", [](PreviewWindow* p) { p->print(); });
    if (has(bits, kFind)) button("find", "查找", [](PreviewWindow* p) { p->ask_and_find(); });
    if (has(bits, kPageSetup))
        button("page_setup", "页面设置", [](PreviewWindow* p) { p->page_setup(); });
    if (has(bits, kDesign)) button("design", "设计", [](PreviewWindow* p) { p->design(); });
    if (has(bits, kSaveXls))
        button("save_xls", "存为XLS", [](PreviewWindow* p) { p->choose_and_export(true); });
    if (has(bits, kExport))
        button("export", "导出", [](PreviewWindow* p) { p->choose_and_export(false); });
    if (has(bits, kNavigator)) {
        GtkWidget* nav = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
        gtk_widget_set_name(nav, "navigator");
        gtk_box_pack_start(GTK_BOX(bar), nav, FALSE, FALSE, 6);
        // button packs each new widget into the bar. nav_button moves it into the navigator box,
        // and the extra reference keeps the widget alive while it belongs to no container.
        auto nav_button = [&](const char* name, const char* label, void (*fn)(PreviewWindow*)) {
            GtkWidget* b = button(name, label, fn);
            g_object_ref(b);
            gtk_container_remove(GTK_CONTAINER(bar), b);
            gtk_box_pack_start(GTK_BOX(nav), b, FALSE, FALSE, 0);
            g_object_unref(b);
        };
        nav_button("first", "首页", [](PreviewWindow* p) { p->go_to_page(0); });
        nav_button("previous", "上页", [](PreviewWindow* p) { p->go_to_page(p->current_page_ - 1); });
        page_entry_ = gtk_entry_new();
        gtk_widget_set_name(page_entry_, "page");
        gtk_entry_set_width_chars(GTK_ENTRY(page_entry_), 5);
        g_signal_connect(page_entry_, "activate", G_CALLBACK(+[](GtkEntry* e, gpointer self) {
                             // atoi returns 0 for text that is not a number, and go_to_page clamps
                             // the resulting -1 to the first page.
                             const int n = std::atoi(gtk_entry_get_text(e));
                             static_cast<PreviewWindow*>(self)->go_to_page(n - 1);
                         }),
                         this);
        gtk_box_pack_start(GTK_BOX(nav), page_entry_, FALSE, FALSE, 0);
        nav_button("next", "下页", [](PreviewWindow* p) { p->go_to_page(p->current_page_ + 1); });
        nav_button("last", "末页", [](PreviewWindow* p) { p->go_to_page(p->page_count() - 1); });
    }
    if (has(bits, kExit)) button("exit", "退出", [](PreviewWindow* p) { p->close(); });
}

void PreviewWindow::run() {
    std::exception_ptr failure;
    // The window opens first; the pages are prepared from an idle on this
    // thread before its first paint.
    struct Start { PreviewWindow* self; std::exception_ptr* failure; };
    // The Start object is deleted by the destroy callback of g_idle_add_full, whether the idle ran
    // or was removed unrun.
    auto* start = new Start{this, &failure};
    start_idle_ = g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer data) -> gboolean {
        auto* s = static_cast<Start*>(data);
        s->self->start_idle_ = 0;
        try {
            // If prepare or layout throws, the exception is stored in run's local slot and the
            // window closes. run_modal then returns and the exception is rethrown to the caller of
            // run.
            s->self->report_.prepare();
            s->self->prepared_ = true;
            s->self->update_layout();
        } catch (...) {
            *s->failure = std::current_exception();
            s->self->close();
        }
        return G_SOURCE_REMOVE;
    }, start, +[](gpointer data) { delete static_cast<Start*>(data); });
    // This layout happens before prepare, so the page list may be empty; update_layout then sizes
    // the view for a fixed page size.
    update_layout();
    ShownWindow shown{"preview"};
    shown.preview = this;
    detail::run_modal(window_, shown);
    // Closed before the pages were prepared: the idle must not run later
    // with this call's failure slot gone.
    if (start_idle_ != 0) g_source_remove(std::exchange(start_idle_, 0u));
    // A failure from preparing surfaces here, after the window has closed, rather than inside the
    // GTK callback.
    if (failure) std::rethrow_exception(failure);
}

// Sets scale_ from the zoom mode, then sizes the drawing area: the widest page scaled plus two
// margins across, and every page's scaled height plus one margin each, plus one more, down.
// Example: PageWidth mode with a scroller 824 pixels wide gives view_w 800 and a scale of (800 -
// 32) / 595.28, about 1.29.
void PreviewWindow::update_layout() {
    const auto& pages = pages_of(report_).pages;
    double max_w = 0, max_h = 0, total_h = 0;
    for (const auto& p : pages) {
        max_w = std::max(max_w, p.width);
        max_h = std::max(max_h, p.height);
    }
    // With no pages, the fitting modes still get a finite scale from this fixed page size.
    if (max_w <= 0) max_w = 595.28, max_h = 841.89;
    // The lower bound of 100 pixels keeps the fitting scales positive before the scroller has a
    // real allocation.
    const double view_w = std::max(100, gtk_widget_get_allocated_width(scroller_) - 24);
    const double view_h = std::max(100, gtk_widget_get_allocated_height(scroller_) - 4);
    switch (zoom_mode_) {
        case ZoomMode::PageWidth: scale_ = (view_w - 2 * kMargin) / max_w; break;
        case ZoomMode::WholePage:
            scale_ = std::min((view_w - 2 * kMargin) / max_w, (view_h - 2 * kMargin) / max_h);
            break;
        case ZoomMode::Percent: scale_ = percent_ / 100 * kScreenPerPoint; break;
    }
    // A floor of 0.05 keeps the scale positive in a very small view.
    scale_ = std::max(scale_, 0.05);
    for (const auto& p : pages) total_h += p.height * scale_ + kMargin;
    gtk_widget_set_size_request(area_, static_cast<int>(max_w * scale_ + 2 * kMargin),
                                static_cast<int>(total_h + kMargin));
    // Brings the current page back into range after the page count changes; with no pages it
    // becomes 0.
    current_page_ = std::clamp(current_page_, 0, std::max(0, page_count() - 1));
    update_status();
    gtk_widget_queue_draw(area_);
}

void PreviewWindow::update_status() {
    const std::string text = page_count() == 0
                                 ? std::string()
                                 : "第 " + std::to_string(current_page_ + 1) + " 页 / 共 " +
                                       std::to_string(page_count()) + " 页";
    gtk_label_set_text(GTK_LABEL(status_), text.c_str());
    if (page_entry_ != nullptr)
        gtk_entry_set_text(GTK_ENTRY(page_entry_), std::to_string(current_page_ + 1).c_str());
}

// The y of the page's top edge in area pixels: kMargin plus each earlier page's scaled height and
// gap, stepped the same way as on_draw. A page number past the end gives the y below the last
// page.
double PreviewWindow::page_top(int page) const {
    const auto& pages = pages_of(report_).pages;
    double y = kMargin;
    for (int i = 0; i < page && i < static_cast<int>(pages.size()); ++i)
        y += pages[i].height * scale_ + kMargin;
    return y;
}

void PreviewWindow::scroll_to(int page, double y_points) {
    GtkAdjustment* adj = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller_));
    // Subtracting kMargin leaves the gap above the page visible. The adjustment clamps values
    // beyond its range.
    gtk_adjustment_set_value(adj, page_top(page) + y_points * scale_ - kMargin);
    current_page_ = page;
    update_status();
}

void PreviewWindow::go_to_page(int page) {
    // With no pages there is nothing to clamp to, and page_count() - 1 would be -1.
    if (page_count() == 0) return;
    scroll_to(std::clamp(page, 0, page_count() - 1), 0);
}

void PreviewWindow::set_zoom(ZoomMode mode, double percent) {
    zoom_mode_ = mode;
    if (percent > 0) percent_ = percent;
    // The page is saved first because the new scale moves every page top; go_to_page then brings
    // the same page back into view.
    const int page = current_page_;
    update_layout();
    go_to_page(page);
}

// Paints a grey background, then each page that meets the clip: a shadow offset by 3 pixels, a
// white sheet, and the page's items drawn in points under a clip and a transform to the sheet. A
// page is centred across the area but kept at least kMargin from the left edge.
void PreviewWindow::on_draw(cairo_t* cr) {
    const int width = gtk_widget_get_allocated_width(area_);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.58);
    cairo_paint(cr);
    double clip_x1, clip_y1, clip_x2, clip_y2;
    cairo_clip_extents(cr, &clip_x1, &clip_y1, &clip_x2, &clip_y2);
    const auto& pages = pages_of(report_).pages;
    double top = kMargin;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& page = pages[i];
        const double w = page.width * scale_, h = page.height * scale_;
        const double left = std::max(kMargin, (width - w) / 2);
        // Pages outside the clip are skipped, but top still advances past them, so later pages
        // land where page_top says they are.
        if (top < clip_y2 && top + h > clip_y1) {
            cairo_save(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
            cairo_rectangle(cr, left + 3, top + 3, w, h);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, left, top, w, h);
            cairo_fill_preserve(cr);
            cairo_clip(cr);
            cairo_translate(cr, left, top);
            cairo_scale(cr, scale_, scale_);
            try {
                engine::render_page(cr, page);
            } catch (const std::exception&) {
                // A page that cannot be drawn stays white; the exports report why.
            }
            if (hit_ && hit_->first == static_cast<int>(i)) {
                const auto& r = hit_->second;
                // hit_'s box is in page points, so it is drawn under the same transform as the
                // page.
                cairo_rectangle(cr, r.x, r.y, r.w, r.h);
                cairo_set_source_rgba(cr, 1.0, 0.8, 0.0, 0.35);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0.9, 0.4, 0.0);
                // Dividing by scale_ keeps the outline 1.5 pixels wide at every zoom.
                cairo_set_line_width(cr, 1.5 / scale_);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
        }
        top += h + kMargin;
    }
}

bool PreviewWindow::on_key(GdkEventKey* event) {
    const bool ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    switch (event->keyval) {
        case GDK_KEY_Page_Down: go_to_page(current_page_ + 1); return true;
        case GDK_KEY_Page_Up: go_to_page(current_page_ - 1); return true;
        case GDK_KEY_Home: if (ctrl) { go_to_page(0); return true; } break;
        case GDK_KEY_End: if (ctrl) { go_to_page(page_count() - 1); return true; } break;
        case GDK_KEY_Escape: close(); return true;
        case GDK_KEY_f:
        case GDK_KEY_F:
            // Ctrl+F works only when the report shows the find button. It also runs inside
            // guarded, as a click would.
            if (ctrl && (report_.preview_buttons() >> kFind & 1u)) {
                detail::guarded(window_, [&] { ask_and_find(); });
                return true;
            }
            break;
        case GDK_KEY_F3:
            if (!last_find_.empty()) { find_next(last_find_); return true; }
            break;
        default: break;
    }
    return false;
}

// Continues after the last hit, which is stored as a page and an item index. Text that differs
// from the last search, compared ASCII case-insensitively, restarts from the first page. Reaching
// the end clears the hit and returns false, so the next call starts over.
bool PreviewWindow::find_next(const std::string& text) {
    if (text.empty()) return false;
    if (!platform::ascii_iequals(text, last_find_)) {
        hit_.reset();
        hit_item_ = -1;
    }
    last_find_ = text;
    const auto& pages = pages_of(report_).pages;
    const int start_page = hit_ ? hit_->first : 0;
    for (int p = start_page; p < static_cast<int>(pages.size()); ++p) {
        const auto& items = pages[p].items;
        const int first = (hit_ && p == hit_->first) ? hit_item_ + 1 : 0;
        for (int i = first; i < static_cast<int>(items.size()); ++i) {
            const auto* t = std::get_if<engine::TextItem>(&items[i]);
            // Only text items are searched, with an ASCII case-insensitive match.
            if (t == nullptr || platform::ascii_ifind(t->text, text) == std::string_view::npos) continue;
            hit_ = std::make_pair(p, t->box);
            hit_item_ = i;
            // Scrolls so that the hit sits 36 points, at the current scale, below the top of the
            // view; a hit nearer the page top than that puts the page top in view.
            scroll_to(p, std::max(0.0, t->box.y - 36));
            gtk_widget_queue_draw(area_);
            return true;
        }
    }
    hit_.reset();
    hit_item_ = -1;
    gtk_widget_queue_draw(area_);
    return false;
}

void PreviewWindow::ask_and_find() {
    auto text = input_query("查找", "查找文本:", last_find_);
    if (!text || text->empty()) return;
    // A first miss means the end was reached and the hit was cleared, so the second call searches
    // again from the first page. This wraps the search around once before the message is shown.
    if (!find_next(*text) && !find_next(*text))
        detail::message(window_, "找不到 \"" + *text + "\"");
}

void PreviewWindow::refresh() {
    report_.prepare();
    // The stored hit indexes the old pages, so it is dropped after preparing again.
    hit_.reset();
    hit_item_ = -1;
    update_layout();
}

void PreviewWindow::print() {
    // With the report's print dialog on, the engine asks the dialog first.
    report_.print();
}

void PreviewWindow::export_to(engine::ExportFilter filter, const std::string& path) {
    report_.export_to(filter, path);
}

void PreviewWindow::choose_and_export(bool xls_only) {
    std::vector<std::pair<const char*, const char*>> filters;
    if (xls_only) {
        filters = {{"Excel 工作簿 (*.xlsx)", "*.xlsx"}};
    } else {
        filters = {{"PDF 文件 (*.pdf)", "*.pdf"},     {"JPEG 图像 (*.jpg)", "*.jpg"},
                   {"HTML 网页 (*.html)", "*.html"},  {"BMP 图像 (*.bmp)", "*.bmp"},
                   {"CSV 文本 (*.csv)", "*.csv"},     {"Excel 工作簿 (*.xlsx)", "*.xlsx"}};
    }
    auto path = detail::choose_file(window_, xls_only ? "存为XLS" : "导出", true, filters,
                            report_.document_name() + (xls_only ? ".xlsx" : ".pdf"));
    if (!path) return;
    // The filter is chosen from the extension of the path that was entered, not from the filter
    // row that was selected. An extension not listed here throws Error.
    const std::string ext = extension_of(*path);
    engine::ExportFilter filter;
    if (ext == "pdf") filter = engine::ExportFilter::Pdf;
    else if (ext == "jpg" || ext == "jpeg") filter = engine::ExportFilter::Jpeg;
    else if (ext == "html" || ext == "htm") filter = engine::ExportFilter::Html;
    else if (ext == "bmp") filter = engine::ExportFilter::Bmp;
    else if (ext == "csv") filter = engine::ExportFilter::Csv;
    else if (ext == "xlsx" || ext == "xls") filter = engine::ExportFilter::Xlsx;
    else throw Error("不支持的导出文件类型: " + *path);
    export_to(filter, *path);
}

void PreviewWindow::save_pages() {
    // The pages are kept in the one portable form every reader opens.
    auto path = detail::choose_file(window_, "保存", true, {{"PDF 文件 (*.pdf)", "*.pdf"}},
                            report_.document_name() + ".pdf");
    if (path) report_.export_to(engine::ExportFilter::Pdf, *path);
}

void PreviewWindow::load_template() {
    // Loading replaces the template, and refresh prepares it again and lays it out.
    auto path = detail::choose_file(window_, "打开", false, {{"报表格式 (*.rmf)", "*.rmf"}, {"所有文件", "*"}});
    if (!path) return;
    report_.load_from_file(*path);
    refresh();
}

void PreviewWindow::page_setup() {
    // The dialog is seeded from the first template page, with sizes in millimetres. On OK, its
    // choice is applied to every template page, and each page keeps its own bin.
    auto& pages = report_.templ().pages;
    if (pages.empty()) return;
    const auto& first = pages.front();
    GtkPageSetup* old = gtk_page_setup_new();
    GtkPaperSize* size = gtk_paper_size_new_custom("custom", "custom", first.paper_width,
                                                   first.paper_height, GTK_UNIT_MM);
    gtk_page_setup_set_paper_size(old, size);
    gtk_paper_size_free(size);
    gtk_page_setup_set_orientation(old, first.orientation == engine::Orientation::Landscape
                                            ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                            : GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_left_margin(old, first.margin_left, GTK_UNIT_MM);
    gtk_page_setup_set_top_margin(old, first.margin_top, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(old, first.margin_right, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(old, first.margin_bottom, GTK_UNIT_MM);
    GtkWidget* dialog = gtk_page_setup_unix_dialog_new("页面设置", window_);
    gtk_page_setup_unix_dialog_set_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog), old);
    g_object_unref(old);
    GtkPageSetup* chosen = nullptr;
    // The setup belongs to the dialog, so it takes a reference of its own before the dialog is
    // destroyed. A response other than OK leaves chosen null.
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        if (response == GTK_RESPONSE_OK)
            *static_cast<GtkPageSetup**>(data) = GTK_PAGE_SETUP(g_object_ref(
                gtk_page_setup_unix_dialog_get_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(d))));
        gtk_widget_destroy(GTK_WIDGET(d));
    }), &chosen);
    detail::run_modal(GTK_WINDOW(dialog), ShownWindow{"page_setup"});
    if (chosen == nullptr) return;
    GtkPaperSize* paper = gtk_page_setup_get_paper_size(chosen);
    const bool landscape = gtk_page_setup_get_orientation(chosen) == GTK_PAGE_ORIENTATION_LANDSCAPE;
    const double w = gtk_paper_size_get_width(paper, GTK_UNIT_MM);
    const double h = gtk_paper_size_get_height(paper, GTK_UNIT_MM);
    const double l = gtk_page_setup_get_left_margin(chosen, GTK_UNIT_MM);
    const double t = gtk_page_setup_get_top_margin(chosen, GTK_UNIT_MM);
    const double r = gtk_page_setup_get_right_margin(chosen, GTK_UNIT_MM);
    const double b = gtk_page_setup_get_bottom_margin(chosen, GTK_UNIT_MM);
    g_object_unref(chosen);
    for (int i = 0; i < report_.template_page_count(); ++i) {
        // Sizes are passed in tenths of a millimetre, rounded to the nearest: 210 mm becomes 2100.
        // Margins in millimetres are multiplied by 1000.
        report_.change_paper(i, 256, static_cast<int>(w * 10 + 0.5), static_cast<int>(h * 10 + 0.5),
                             pages[i].bin,
                             landscape ? engine::Orientation::Landscape : engine::Orientation::Portrait);
        report_.set_margins(i, l * 1000, t * 1000, r * 1000, b * 1000);
    }
    refresh();
}

void PreviewWindow::design() {
    report_.design();
    // The design may have changed the document's name, so the title is read again.
    gtk_window_set_title(window_, report_.document_name().c_str());
    refresh();
}

void PreviewWindow::close() {
    if (window_ != nullptr) gtk_window_close(window_);
}

// Returns true only when a real printer was chosen; the printer and copy count are then set on the
// report. Printing itself is left to the caller.
bool choose_printer(engine::Report& report, GtkWindow* parent) {
    detail::ensure_display();
    if (parent == nullptr) parent = detail::innermost_modal();
    GtkWidget* dialog = gtk_print_unix_dialog_new("打印", parent);
    // Only copies are declared as handled by this code, and page setup is kept out of the dialog,
    // since the report already carries its own.
    gtk_print_unix_dialog_set_manual_capabilities(GTK_PRINT_UNIX_DIALOG(dialog),
                                                  GTK_PRINT_CAPABILITY_COPIES);
    gtk_print_unix_dialog_set_embed_page_setup(GTK_PRINT_UNIX_DIALOG(dialog), FALSE);
    struct Choice {
        bool ok = false, to_file = false;
        std::string printer, uri;
        int copies = 1;
    } choice;
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* c = static_cast<Choice*>(data);
        auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(d);
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(unix_dialog);
        if (response == GTK_RESPONSE_OK && printer != nullptr) {
            c->ok = true;
            c->printer = gtk_printer_get_name(printer);
            c->to_file = gtk_printer_is_virtual(printer);
            GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(unix_dialog);
            // The copy count from the dialog is clamped to 1..999 before it reaches set_copies.
            c->copies = std::clamp(gtk_print_settings_get_n_copies(settings), 1, 999);
            // GTK's settings value is copied into the string before the settings are released.
            if (const char* u = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI)) c->uri = u;
            g_object_unref(settings);
        }
        gtk_widget_destroy(GTK_WIDGET(d));
    }), &choice);
    detail::run_modal(GTK_WINDOW(dialog), ShownWindow{"print_dialog"});
    if (!choice.ok) return false;  // cancelled: nothing is printed

    if (choice.to_file) {
        // "Print to file" is no printer of the server: the pages go to the
        // PDF file chosen, and there is nothing left to print.
        gchar* path = g_filename_from_uri(choice.uri.c_str(), nullptr, nullptr);
        if (path == nullptr) throw Error("打印到文件: 无效的文件名 " + choice.uri);
        const std::string file = path;
        g_free(path);
        // The report is prepared here because the caller is told there is nothing left to print.
        report.prepare();
        report.export_to(engine::ExportFilter::Pdf, file);
        return false;
    }
    report.select_printer(choice.printer);
    report.set_copies(choice.copies);
    return true;
}

void show_preview(engine::Report& report) {
    // Without a display this throws before any window or page preparation starts.
    detail::ensure_display();
    PreviewWindow preview(report);
    preview.run();
}

}  // namespace tarvex::gui
