/*
 * Drives the library's GTK windows: a lazily started toolkit, nested modal loops that each end
 * when their window is destroyed, and modeless windows that close once the outermost modal loop
 * returns. When a test hook is set, each window shown through run_modal or show_modeless is
 * announced to it after its first paint. A heap record carries that announcement from the draw
 * handler to a low-priority idle call. The test helpers find widgets by name, click buttons, read
 * labels and copy a window's pixels into a Screenshot, which can count colours and dark pixels or
 * be saved as PNG. modal_depth, modal_windows and modeless_windows are state shared by run_modal,
 * innermost_modal and show_modeless.
 */
#include <cairo.h>

#include <set>
#include <vector>

#include "gui/gui.h"
#include "gui/toolkit_internal.h"
#include "platform/error.h"

namespace tarvex::gui {

namespace {

// A function-local static, built on first use. It starts empty, so announce_when_painted does
// nothing until set_shown_hook stores a callable.
ShownHook& shown_hook() {
    static ShownHook hook;
    return hook;
}

// Modal windows currently open (nested loops) and the modeless ones that
// depend on them being served.
int modal_depth = 0;
// Used as a stack: run_modal pushes before its loop and pops after it, so back() is always the
// innermost open modal window.
std::vector<GtkWindow*> modal_windows;
// Filled by show_modeless and emptied entry by entry by forget_modeless when each window is
// destroyed.
std::vector<GtkWidget*> modeless_windows;

// One record per announced window. The draw handler owns it until the first paint; after that the
// idle call owns it.
struct PendingShown {
    ShownWindow shown;
    GtkWidget* widget = nullptr;  // weak: cleared when the window goes
    bool fired = false;
};

// Idle callback that runs once. It calls the hook only if the window still exists and a hook is
// still set, then frees the record in every case.
gboolean run_shown_hook(gpointer data) {
    auto* pending = static_cast<PendingShown*>(data);
    if (pending->widget != nullptr && shown_hook()) {
        // The paint of this frame has been sent; make sure the server has it
        // before anyone reads pixels back.
        gdk_display_sync(gtk_widget_get_display(pending->widget));
        // Calling a copy keeps the running callable alive even if the hook calls set_shown_hook
        // itself.
        ShownHook hook = shown_hook();
        hook(pending->shown);
    }
    // The weak pointer must be unregistered before the record is freed; otherwise GObject would
    // write null into freed memory when the window later goes.
    if (pending->widget != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(pending->widget),
                                     reinterpret_cast<gpointer*>(&pending->widget));
    delete pending;
    return G_SOURCE_REMOVE;
}

gboolean on_first_draw(GtkWidget* widget, cairo_t*, gpointer data) {
    auto* pending = static_cast<PendingShown*>(data);
    // The flag is set before disconnecting, because disconnecting runs drop_unfired, which must
    // then leave the record to the idle call.
    if (!pending->fired) {
        pending->fired = true;
        g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(on_first_draw),
                                             data);
        // Low priority lets the pending redraw and other normal-priority work run before the hook
        // looks at the window.
        g_idle_add_full(G_PRIORITY_LOW, run_shown_hook, pending, nullptr);
    }
    // FALSE lets any other draw handlers still run.
    return FALSE;
}

// The draw handler goes when it has fired (the record then belongs to the
// idle call) or when the window is destroyed before its first paint: the
// record is freed here in the second case.
void drop_unfired(gpointer data, GClosure*) {
    auto* pending = static_cast<PendingShown*>(data);
    // After the first paint the idle call owns and frees the record; freeing it here as well would
    // free it twice.
    if (pending->fired) return;
    if (pending->widget != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(pending->widget),
                                     reinterpret_cast<gpointer*>(&pending->widget));
    delete pending;
}

void announce_when_painted(GtkWindow* window, ShownWindow shown) {
    if (!shown_hook()) return;
    auto* pending = new PendingShown{std::move(shown), GTK_WIDGET(window), false};
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&pending->widget));
    // Connected after the default handler, so the window has drawn itself first. drop_unfired is
    // the destroy notify of this handler, so the record is freed even if no paint ever comes.
    g_signal_connect_data(window, "draw", G_CALLBACK(on_first_draw), pending, drop_unfired, G_CONNECT_AFTER);
}

void quit_loop(GtkWidget*, gpointer data) {
    auto* loop = static_cast<GMainLoop*>(data);
    g_main_loop_quit(loop);
}

// Keeps run_modal from destroying a window that is already gone.
void forget_modeless(GtkWidget* widget, gpointer) {
    std::erase(modeless_windows, widget);
}

// Depth-first search that includes internal children (forall), returning the first widget of the
// given type whose name matches.
GtkWidget* find_named(GtkWidget* widget, const std::string& name, GType type) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type) && name == gtk_widget_get_name(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    struct Search { const std::string* name; GType type; GtkWidget* found; } s{&name, type, nullptr};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto* s = static_cast<Search*>(data);
            // Once a match is found, the remaining siblings are skipped without being searched.
            if (s->found == nullptr) s->found = find_named(child, *s->name, s->type);
        },
        &s);
    return s.found;
}

}  // namespace

void set_shown_hook(ShownHook hook) { shown_hook() = std::move(hook); }

// Packs each pixel into one 24-bit key, e.g. (255,128,0) becomes 0xFF8000, and counts the distinct
// keys. The i + 2 bound ignores a trailing partial pixel.
std::size_t Screenshot::distinct_colours() const {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return colours.size();
}

std::size_t Screenshot::dark_pixels(int x, int y, int w, int h) const {
    std::size_t n = 0;
    // The rectangle is clipped to the image: x=-5, w=10 on a 100-wide image scans columns 0 to 4.
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
        for (int col = std::max(0, x); col < std::min(width, x + w); ++col) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(row) * width + col) * 3];
            // A pixel counts as dark when its channel average is below 160: (150,150,150) sums to
            // 450 < 480 and counts, (200,150,100) sums to 450 and counts too.
            if (p[0] + p[1] + p[2] < 3 * 160) ++n;
        }
    return n;
}

bool Screenshot::write_png(const std::string& path) const {
    // Cairo's RGB24 keeps one 32-bit word per pixel with red in bits 16 to 23; the top byte is
    // unused and set to 0xFF here. Rows are stride bytes apart, which can exceed width*4.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(row) * width + col) * 3];
            reinterpret_cast<std::uint32_t*>(data + row * stride)[col] =
                0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
        }
    // Cairo must be told that its pixel data was written directly before it reads the surface.
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// Reads back what the server holds for the window. It returns an empty Screenshot (no pixels) if
// the window is not realized or the read fails.
Screenshot take_screenshot(GtkWindow* window) {
    Screenshot shot;
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    if (gdk_window == nullptr) return shot;
    const int w = gdk_window_get_width(gdk_window), h = gdk_window_get_height(gdk_window);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_window, 0, 0, w, h);
    if (pixbuf == nullptr) return shot;
    shot.width = gdk_pixbuf_get_width(pixbuf);
    shot.height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
    for (int row = 0; row < shot.height; ++row)
        for (int col = 0; col < shot.width; ++col)
            for (int c = 0; c < 3; ++c)
                shot.rgb[(static_cast<std::size_t>(row) * shot.width + col) * 3 + c] =
                    pixels[row * stride + col * channels + c];
    g_object_unref(pixbuf);
    return shot;
}

void close_window(GtkWindow* window) { gtk_window_close(window); }

std::string label_text(GtkWindow* window, const std::string& name) {
    GtkWidget* label = find_named(GTK_WIDGET(window), name, GTK_TYPE_LABEL);
    return label != nullptr ? gtk_label_get_text(GTK_LABEL(label)) : std::string();
}

bool click_button(GtkWindow* window, const std::string& name) {
    GtkWidget* button = find_named(GTK_WIDGET(window), name, GTK_TYPE_BUTTON);
    if (button == nullptr) return false;
    gtk_button_clicked(GTK_BUTTON(button));
    return true;
}

// Blocks in each iteration until some event is served, then tests done again; done is tested
// before the first iteration.
void run_until(const std::function<bool()>& done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Only Error is caught, so other exceptions from starting GTK still reach the caller.
bool display_available() {
    try {
        detail::ensure_display();
        return true;
    } catch (const Error&) {
        return false;
    }
}

void show_message(const std::string& text) {
    detail::ensure_display();
    detail::message(nullptr, text);
}

namespace detail {

void ensure_display() {
    // The host's locale stays as it is: GTK would otherwise switch the whole
    // process to the environment's locale, and with it how numbers are
    // written and read everywhere else in the library.
    static const bool locale_kept = (gtk_disable_setlocale(), true);
    (void)locale_kept;
    // gtk_init_check opens the default display or reports that it cannot; it
    // may be asked again later (a display may appear), and once a display is
    // open it answers at once.
    if (!gtk_init_check(nullptr, nullptr))
        throw Error("no display for the report window: DISPLAY is not set or the display "
                    "cannot be opened");
}

// Returns only when the window has been destroyed: both destroy handlers end the loop or mark it
// as already ended.
void run_modal(GtkWindow* window, ShownWindow shown) {
    shown.window = window;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    bool destroyed = false;
    // The handlers are connected before the window is shown, so a destroy during show or present
    // is not missed.
    g_signal_connect(window, "destroy", G_CALLBACK(quit_loop), loop);
    g_signal_connect(window, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                     &destroyed);
    gtk_window_set_modal(window, TRUE);
    announce_when_painted(window, std::move(shown));
    // An explicit transient parent set by the caller is kept; otherwise the window stays over the
    // innermost open modal window.
    if (GtkWindow* parent = innermost_modal(); parent != nullptr && gtk_window_get_transient_for(window) == nullptr)
        gtk_window_set_transient_for(window, parent);
    ++modal_depth;
    modal_windows.push_back(window);
    gtk_widget_show_all(GTK_WIDGET(window));
    gtk_window_present(window);
    // A quit made before g_main_loop_run would be lost because running resets the loop, so a
    // window already destroyed skips the loop.
    if (!destroyed) g_main_loop_run(loop);
    --modal_depth;
    modal_windows.pop_back();
    g_main_loop_unref(loop);
    if (modal_depth == 0) {
        // Nobody serves these windows once the host's call returns.
        auto left = modeless_windows;
        for (GtkWidget* w : left) gtk_widget_destroy(w);
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    }
}

GtkWindow* innermost_modal() { return modal_windows.empty() ? nullptr : modal_windows.back(); }

void show_modeless(GtkWindow* window, ShownWindow shown) {
    shown.window = window;
    modeless_windows.push_back(GTK_WIDGET(window));
    g_signal_connect(window, "destroy", G_CALLBACK(forget_modeless), nullptr);
    announce_when_painted(window, std::move(shown));
    gtk_widget_show_all(GTK_WIDGET(window));
    gtk_window_present(window);
}

void guarded(GtkWindow* parent, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        message(parent, e.what());
    }
}

// The dialog is destroyed on any response, which ends its run_modal.
void message(GtkWindow* parent, const std::string& text) {
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT,
                                               GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s",
                                               text.c_str());
    GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "确定", GTK_RESPONSE_OK);
    // The name lets click_button find this button.
    gtk_widget_set_name(ok, "OKButton");
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog),
                            parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    g_signal_connect(dialog, "response",
                     G_CALLBACK(+[](GtkDialog* d, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(d)); }),
                     nullptr);
    run_modal(GTK_WINDOW(dialog), ShownWindow{"message"});
}

// Blocks until the chooser is closed. The path is filled only by an accept response that yields a
// file name.
std::optional<std::string> choose_file(GtkWindow* parent, const char* title, bool save,
                                       const std::vector<std::pair<const char*, const char*>>& filters,
                                       const std::string& suggested) {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        title, parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "取消",
        GTK_RESPONSE_CANCEL, save ? "保存" : "打开", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
    for (const auto& [name, pattern] : filters) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, name);
        gtk_file_filter_add_pattern(f, pattern);
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), f);
    }
    if (save && !suggested.empty())
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggested.c_str());
    struct Result {
        std::optional<std::string> path;
        const std::vector<std::pair<const char*, const char*>>* filters;
    } result{std::nullopt, &filters};
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* r = static_cast<Result*>(data);
        if (response == GTK_RESPONSE_ACCEPT) {
            gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
            if (file != nullptr) r->path = file;
            g_free(file);
            // The filter picked tells the kind when the name has no extension.
            GtkFileFilter* f = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(d));
            if (r->path && f != nullptr &&
                r->path->find('.', r->path->rfind('/') + 1) == std::string::npos) {
                for (const auto& [name, pattern] : *r->filters)
                    if (std::string(name) == gtk_file_filter_get_name(f) && pattern[0] == '*' && pattern[1] == '.')
                        *r->path += std::string(pattern).substr(1);
            }
        }
        gtk_widget_destroy(GTK_WIDGET(d));
    }), &result);
    run_modal(GTK_WINDOW(chooser), ShownWindow{"file_chooser"});
    return result.path;
}

// Red is the low byte: 0x0000FF gives (1, 0, 0) and 0xFF0000 gives (0, 0, 1).
void set_source_color(cairo_t* cr, unsigned color) {
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
}

}  // namespace detail
}  // namespace tarvex::gui
