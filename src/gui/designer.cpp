// The template designer: the page of the template with its bands and objects
// drawn by the renderer of the printed pages, a property panel, the report's
// datasets and variables, and undo of the last steps.
#include "gui/designer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "engine/code128.h"
#include "engine/qr.h"
#include "engine/render.h"
#include "gui/gui.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::gui {

using engine::Band;
using engine::BandKind;
using engine::ObjectKind;
using engine::TemplateObject;
using engine::kPointsPerMm;

namespace {

// Pixels from the canvas corner to the page corner: the left gutter carries
// the band names.
constexpr double kOriginX = 110;
constexpr double kOriginY = 24;
constexpr double kCanvasMargin = 24;  // pixels right of and below the page
constexpr double kHandle = 6;         // pixels, selection handle size
constexpr std::size_t kUndoSteps = 50;
constexpr double kMinSize = 1.0;      // mm, smallest box of a resized object

constexpr BandKind kBandKinds[] = {BandKind::ReportTitle,  BandKind::PageHeader,
                                   BandKind::GroupHeader,  BandKind::MasterData,
                                   BandKind::DetailData,   BandKind::GroupFooter,
                                   BandKind::ReportSummary, BandKind::PageFooter};

const char* band_label(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle: return "报表标题";
        case BandKind::PageHeader: return "页眉";
        case BandKind::MasterData: return "主数据";
        case BandKind::DetailData: return "明细数据";
        case BandKind::GroupHeader: return "分组头";
        case BandKind::GroupFooter: return "分组尾";
        case BandKind::PageFooter: return "页脚";
        case BandKind::ReportSummary: return "报表合计";
    }
    return "";
}

// Where a band of the kind goes among the others: the order in which they
// print on a page.
int band_order(BandKind kind) {
    for (std::size_t i = 0; i < std::size(kBandKinds); ++i)
        if (kBandKinds[i] == kind) return static_cast<int>(i);
    return 0;
}

double round_mm(double v) { return std::round(v * 10) / 10; }

engine::Rect to_points(const engine::Rect& mm) {
    return {mm.x * kPointsPerMm, mm.y * kPointsPerMm, mm.w * kPointsPerMm, mm.h * kPointsPerMm};
}

// The display item an object prints as, with its expressions shown as written.
void append_items(std::vector<engine::Item>& items, const TemplateObject& o, const engine::Rect& mm) {
    const engine::Rect box = to_points(mm);
    switch (o.kind) {
        case ObjectKind::Text: {
            engine::TextItem t;
            t.box = box;
            t.text = o.text;
            t.font = o.font;
            t.halign = o.halign;
            t.valign = o.valign;
            t.word_wrap = o.word_wrap;
            t.fill = o.fill;
            t.frame = o.frame;
            items.emplace_back(std::move(t));
            break;
        }
        case ObjectKind::Picture: {
            if (!o.bytes.empty()) {
                engine::ImageItem im;
                im.box = box;
                auto data = std::make_shared<engine::ImageData>();
                data->bytes.assign(o.bytes.begin(), o.bytes.end());
                im.image = data;
                im.keep_aspect = o.keep_aspect;
                im.stretch = o.picture_stretch;
                im.frame = o.frame;
                items.emplace_back(std::move(im));
            } else {
                // The picture comes with the data; show where it will go.
                engine::TextItem t;
                t.box = box;
                switch (o.picture_source) {
                    case engine::PictureSource::Field: t.text = "[图片 " + o.dataset + "." + o.field + "]"; break;
                    case engine::PictureSource::File: t.text = "[图片 " + o.expression + "]"; break;
                    case engine::PictureSource::Embedded: t.text = "[图片]"; break;
                }
                t.halign = engine::HAlign::Center;
                t.valign = engine::VAlign::Center;
                t.fill = 0xF0F0F0;
                t.frame = o.frame;
                if (!t.frame.any()) t.frame = {true, true, true, true, 0.5, 0xA0A0A0};
                t.font.color = 0x808080;
                items.emplace_back(std::move(t));
            }
            break;
        }
        case ObjectKind::Line: {
            engine::LineItem l;
            l.x1 = box.x;
            l.y1 = box.y;
            l.x2 = box.x + box.w;
            l.y2 = box.y + box.h;
            l.width = o.line_width;
            l.color = o.line_color;
            items.emplace_back(l);
            break;
        }
        case ObjectKind::Rectangle: {
            engine::RectItem r;
            r.box = box;
            r.fill = o.fill;
            r.frame = o.frame;
            items.emplace_back(r);
            break;
        }
        case ObjectKind::Barcode: {
            // The bars of the data as written when it is a plain text, else of
            // a sample, so the object looks like what it prints.
            const bool literal = o.data.find('[') == std::string::npos && !o.data.empty();
            try {
                if (o.barcode_type == engine::BarcodeType::QR) {
                    items.emplace_back(engine::QrSymbol::encode(literal ? o.data : "QR", 0).to_item(box));
                } else {
                    std::vector<int> values;
                    try {
                        values = engine::code128::encode(literal ? o.data : "12345678");
                    } catch (const std::exception&) {
                        values = engine::code128::encode("12345678");
                    }
                    items.emplace_back(
                        engine::code128::to_item(values, box, o.show_text ? o.data : std::string()));
                }
            } catch (const std::exception&) {
                engine::RectItem r;
                r.box = box;
                r.frame = {true, true, true, true, 0.5, 0};
                items.emplace_back(r);
            }
            break;
        }
    }
}

// Property editors: each keeps its setter alive as long as its widget.
template <typename F>
void attach(GtkWidget* widget, F fn) {
    using Fn = std::function<std::remove_pointer_t<decltype(+fn)>>;
    g_object_set_data_full(G_OBJECT(widget), "setter", new Fn(fn),
                           [](gpointer p) { delete static_cast<Fn*>(p); });
}

}  // namespace

DesignerWindow::DesignerWindow(engine::Report& report) : report_(report) {
    if (templ().pages.empty()) templ().pages.push_back(engine::Template::make_new().pages.front());
    build();
}

DesignerWindow::~DesignerWindow() {
    if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

engine::TemplatePage& DesignerWindow::current_page() {
    page_ = std::clamp(page_, 0, static_cast<int>(templ().pages.size()) - 1);
    return templ().pages[page_];
}

void DesignerWindow::build() {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    gtk_window_set_default_size(window_, 1200, 800);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         return static_cast<DesignerWindow*>(self)->on_delete_event();
                     }),
                     this);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    gtk_box_pack_start(GTK_BOX(box), build_toolbar(), FALSE, FALSE, 0);

    GtkWidget* outer = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_box_pack_start(GTK_BOX(box), outer, TRUE, TRUE, 0);

    // Left: datasets with their fields and the report variables.
    GtkTreeStore* store = gtk_tree_store_new(4, G_TYPE_STRING, G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING);
    data_tree_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_widget_set_name(data_tree_, "data");
    gtk_tree_view_append_column(
        GTK_TREE_VIEW(data_tree_),
        gtk_tree_view_column_new_with_attributes("数据 (双击放置)", gtk_cell_renderer_text_new(), "text", 0, nullptr));
    g_signal_connect(data_tree_, "row-activated",
                     G_CALLBACK(+[](GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer self) {
                         auto* d = static_cast<DesignerWindow*>(self);
                         GtkTreeModel* model = gtk_tree_view_get_model(view);
                         GtkTreeIter it;
                         if (!gtk_tree_model_get_iter(model, &it, path)) return;
                         gint kind = 0;
                         gchar* dataset = nullptr;
                         gchar* name = nullptr;
                         gtk_tree_model_get(model, &it, 1, &kind, 2, &dataset, 3, &name, -1);
                         const std::string ds = dataset ? dataset : "";
                         const std::string nm = name ? name : "";
                         g_free(dataset);
                         g_free(name);
                         detail::guarded(d->window_, [&] {
                             if (kind == 1) d->place_field(ds, nm);
                             else if (kind == 2) d->place_variable(nm);
                         });
                     }),
                     this);
    GtkWidget* data_scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(data_scroll, 200, -1);
    gtk_container_add(GTK_CONTAINER(data_scroll), data_tree_);
    gtk_paned_pack1(GTK_PANED(outer), data_scroll, FALSE, TRUE);

    GtkWidget* inner = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_paned_pack2(GTK_PANED(outer), inner, TRUE, TRUE);

    // Centre: the page.
    canvas_ = gtk_drawing_area_new();
    gtk_widget_set_name(canvas_, "canvas");
    gtk_widget_set_can_focus(canvas_, TRUE);
    gtk_widget_add_events(canvas_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK);
    g_signal_connect(canvas_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer self) -> gboolean {
                         static_cast<DesignerWindow*>(self)->draw(cr);
                         return TRUE;
                     }),
                     this);
    g_signal_connect(canvas_, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
                         return static_cast<DesignerWindow*>(self)->on_press(e);
                     }),
                     this);
    g_signal_connect(canvas_, "motion-notify-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventMotion* e, gpointer self) -> gboolean {
                         return static_cast<DesignerWindow*>(self)->on_motion(e);
                     }),
                     this);
    g_signal_connect(canvas_, "button-release-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
                         return static_cast<DesignerWindow*>(self)->on_release(e);
                     }),
                     this);
    g_signal_connect(canvas_, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
                         return static_cast<DesignerWindow*>(self)->on_key(e);
                     }),
                     this);
    GtkWidget* canvas_scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(canvas_scroll), canvas_);
    gtk_paned_pack1(GTK_PANED(inner), canvas_scroll, TRUE, TRUE);

    // Right: properties of the selection.
    GtkWidget* prop_scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(prop_scroll, 300, -1);
    properties_ = gtk_grid_new();
    gtk_widget_set_name(properties_, "properties");
    gtk_grid_set_row_spacing(GTK_GRID(properties_), 3);
    gtk_grid_set_column_spacing(GTK_GRID(properties_), 6);
    gtk_container_set_border_width(GTK_CONTAINER(properties_), 6);
    gtk_container_add(GTK_CONTAINER(prop_scroll), properties_);
    gtk_paned_pack2(GTK_PANED(inner), prop_scroll, FALSE, TRUE);

    rebuild_data_tree();
    rebuild_properties();
    update_canvas_size();
    update_title();
}

GtkWidget* DesignerWindow::build_toolbar() {
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 3);
    gtk_container_set_border_width(GTK_CONTAINER(bar), 4);
    auto button = [&](const char* name, const char* label, void (*fn)(DesignerWindow*)) {
        GtkWidget* b = gtk_button_new_with_label(label);
        gtk_widget_set_name(b, name);
        gtk_widget_set_can_focus(b, FALSE);
        g_object_set_data(G_OBJECT(b), "command", reinterpret_cast<gpointer>(fn));
        g_signal_connect(b, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer self) {
                             auto* d = static_cast<DesignerWindow*>(self);
                             auto fn = reinterpret_cast<void (*)(DesignerWindow*)>(
                                 g_object_get_data(G_OBJECT(b), "command"));
                             detail::guarded(d->window_, [&] { fn(d); });
                         }),
                         this);
        gtk_box_pack_start(GTK_BOX(bar), b, FALSE, FALSE, 0);
    };
    auto separator = [&] {
        gtk_box_pack_start(GTK_BOX(bar), gtk_separator_new(GTK_ORIENTATION_VERTICAL), FALSE, FALSE, 3);
    };
    button("save", "保存", [](DesignerWindow* d) { d->save(false); });
    button("save_as", "另存为", [](DesignerWindow* d) { d->save(true); });
    button("undo", "撤销", [](DesignerWindow* d) { d->undo(); });
    button("preview", "预览", [](DesignerWindow* d) { d->preview(); });
    separator();
    button("add_text", "文本", [](DesignerWindow* d) { d->add_object(ObjectKind::Text); });
    button("add_picture", "图片", [](DesignerWindow* d) { d->add_object(ObjectKind::Picture); });
    button("add_line", "线条", [](DesignerWindow* d) { d->add_object(ObjectKind::Line); });
    button("add_rectangle", "矩形", [](DesignerWindow* d) { d->add_object(ObjectKind::Rectangle); });
    button("add_barcode", "条码", [](DesignerWindow* d) { d->add_object(ObjectKind::Barcode); });
    button("add_qr", "二维码", [](DesignerWindow* d) { d->add_object(ObjectKind::Barcode, true); });
    button("delete", "删除", [](DesignerWindow* d) { d->delete_selection(); });
    separator();
    band_kind_combo_ = gtk_combo_box_text_new();
    gtk_widget_set_name(band_kind_combo_, "band_kind");
    for (BandKind k : kBandKinds) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(band_kind_combo_), band_label(k));
    gtk_combo_box_set_active(GTK_COMBO_BOX(band_kind_combo_), band_order(BandKind::MasterData));
    gtk_box_pack_start(GTK_BOX(bar), band_kind_combo_, FALSE, FALSE, 0);
    button("add_band", "添加栏", [](DesignerWindow* d) {
        const int i = gtk_combo_box_get_active(GTK_COMBO_BOX(d->band_kind_combo_));
        d->add_band(kBandKinds[std::max(0, i)]);
    });
    separator();
    GtkWidget* zoom = gtk_combo_box_text_new();
    gtk_widget_set_name(zoom, "zoom");
    for (const char* z : {"50%", "75%", "100%", "150%", "200%"})
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(zoom), z);
    gtk_combo_box_set_active(GTK_COMBO_BOX(zoom), 2);
    g_signal_connect(zoom, "changed", G_CALLBACK(+[](GtkComboBox* c, gpointer self) {
                         auto* d = static_cast<DesignerWindow*>(self);
                         gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(c));
                         d->scale_ = std::atof(text) / 100.0 * 96.0 / 25.4;
                         g_free(text);
                         d->update_canvas_size();
                     }),
                     this);
    gtk_box_pack_start(GTK_BOX(bar), zoom, FALSE, FALSE, 0);
    page_combo_ = gtk_combo_box_text_new();
    gtk_widget_set_name(page_combo_, "page");
    for (std::size_t i = 0; i < templ().pages.size(); ++i)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(page_combo_),
                                       ("第" + std::to_string(i + 1) + "页").c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(page_combo_), 0);
    g_signal_connect(page_combo_, "changed", G_CALLBACK(+[](GtkComboBox* c, gpointer self) {
                         static_cast<DesignerWindow*>(self)->set_page(gtk_combo_box_get_active(c));
                     }),
                     this);
    gtk_box_pack_start(GTK_BOX(bar), page_combo_, FALSE, FALSE, 0);
    separator();
    button("about", "关于", [](DesignerWindow* d) { d->about(); });
    button("close", "关闭", [](DesignerWindow* d) { d->close(); });
    return bar;
}

void DesignerWindow::run() {
    ShownWindow shown{"designer"};
    shown.designer = this;
    gtk_widget_grab_focus(canvas_);
    detail::run_modal(window_, shown);
}

void DesignerWindow::update_title() {
    std::string title = "报表设计 - " + templ().document_name;
    if (modified_) title += " *";
    gtk_window_set_title(window_, title.c_str());
}

double DesignerWindow::band_top(int band) const {
    const auto& page = report_.templ().pages[page_];
    double y = page.margin_top;
    for (int i = 0; i < band && i < static_cast<int>(page.bands.size()); ++i) y += page.bands[i].height;
    return y;
}

engine::Rect DesignerWindow::object_rect_mm(int band, const TemplateObject& o) const {
    const auto& page = report_.templ().pages[page_];
    return {page.margin_left + o.x, band_top(band) + o.y, o.w, o.h};
}

GdkRectangle DesignerWindow::object_rect_px(const TemplateObject& object) const {
    const auto& page = report_.templ().pages[page_];
    for (std::size_t b = 0; b < page.bands.size(); ++b)
        for (const auto& o : page.bands[b].objects)
            if (&o == &object) {
                const auto r = object_rect_mm(static_cast<int>(b), o);
                return {static_cast<int>(std::lround(kOriginX + r.x * scale_)),
                        static_cast<int>(std::lround(kOriginY + r.y * scale_)),
                        static_cast<int>(std::lround(r.w * scale_)),
                        static_cast<int>(std::lround(r.h * scale_))};
            }
    return {0, 0, 0, 0};
}

void DesignerWindow::update_canvas_size() {
    const auto& page = current_page();
    const double w = page.width_points() / kPointsPerMm;
    const double h = std::max(page.height_points() / kPointsPerMm,
                              band_top(static_cast<int>(page.bands.size())) + page.margin_bottom);
    gtk_widget_set_size_request(canvas_, static_cast<int>(kOriginX + w * scale_ + kCanvasMargin),
                                static_cast<int>(kOriginY + h * scale_ + kCanvasMargin));
    gtk_widget_queue_draw(canvas_);
}

void DesignerWindow::draw(cairo_t* cr) {
    auto& page = current_page();
    const double page_w = page.width_points() / kPointsPerMm;
    const double page_h = page.height_points() / kPointsPerMm;
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.58);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, kOriginX, kOriginY);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, page_w * scale_, page_h * scale_);
    cairo_fill(cr);

    // Margins and bands, in the designer's colours.
    const double band_w = page_w - page.margin_left - page.margin_right;
    cairo_set_line_width(cr, 1);
    const double dashes[] = {3, 3};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.75);
    cairo_rectangle(cr, page.margin_left * scale_, page.margin_top * scale_, band_w * scale_,
                    (page_h - page.margin_top - page.margin_bottom) * scale_);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    PangoLayout* label = pango_cairo_create_layout(cr);
    PangoFontDescription* small = pango_font_description_from_string("Sans 8");
    pango_layout_set_font_description(label, small);
    pango_font_description_free(small);
    for (std::size_t b = 0; b < page.bands.size(); ++b) {
        const Band& band = page.bands[b];
        const double top = band_top(static_cast<int>(b));
        const bool selected = sel_.band == static_cast<int>(b) && sel_.object < 0;
        cairo_set_source_rgba(cr, 0.3, 0.45, 0.8, selected ? 0.18 : 0.06);
        cairo_rectangle(cr, page.margin_left * scale_, top * scale_, band_w * scale_, band.height * scale_);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.45, 0.55, 0.8);
        cairo_move_to(cr, page.margin_left * scale_, (top + band.height) * scale_ - 0.5);
        cairo_rel_line_to(cr, band_w * scale_, 0);
        cairo_stroke(cr);
        std::string text = std::string(band_label(band.kind)) + "\n" + band.name;
        if (!band.dataset.empty()) text += "\n" + band.dataset;
        pango_layout_set_text(label, text.c_str(), -1);
        pango_layout_set_width(label, static_cast<int>((kOriginX - 8) * PANGO_SCALE));
        pango_layout_set_ellipsize(label, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(label, static_cast<int>(std::max(12.0, band.height * scale_) * PANGO_SCALE));
        cairo_set_source_rgb(cr, selected ? 0.1 : 0.25, selected ? 0.2 : 0.3, selected ? 0.6 : 0.5);
        cairo_move_to(cr, 4 - kOriginX, top * scale_);
        pango_cairo_show_layout(cr, label);
    }
    g_object_unref(label);

    // The objects as they print.
    engine::Page display;
    display.width = page.width_points();
    display.height = std::max(page.height_points(),
                              band_top(static_cast<int>(page.bands.size())) * kPointsPerMm);
    for (std::size_t b = 0; b < page.bands.size(); ++b)
        for (const auto& o : page.bands[b].objects)
            append_items(display.items, o, object_rect_mm(static_cast<int>(b), o));
    cairo_save(cr);
    cairo_scale(cr, scale_ / kPointsPerMm, scale_ / kPointsPerMm);
    try {
        engine::render_page(cr, display);
    } catch (const std::exception&) {
        // Leave the page as far as it was drawn; the property panel still works.
    }
    cairo_restore(cr);

    // Outlines of every object and the handles of the selected one.
    for (std::size_t b = 0; b < page.bands.size(); ++b)
        for (std::size_t i = 0; i < page.bands[b].objects.size(); ++i) {
            const auto r = object_rect_mm(static_cast<int>(b), page.bands[b].objects[i]);
            const bool selected = sel_.band == static_cast<int>(b) && sel_.object == static_cast<int>(i);
            cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, selected ? 0.9 : 0.25);
            cairo_rectangle(cr, r.x * scale_ + 0.5, r.y * scale_ + 0.5, std::max(1.0, r.w * scale_),
                            std::max(1.0, r.h * scale_));
            cairo_stroke(cr);
            if (!selected) continue;
            for (int hx = 0; hx < 3; ++hx)
                for (int hy = 0; hy < 3; ++hy) {
                    if (hx == 1 && hy == 1) continue;
                    cairo_rectangle(cr, (r.x + r.w * hx / 2) * scale_ - kHandle / 2,
                                    (r.y + r.h * hy / 2) * scale_ - kHandle / 2, kHandle, kHandle);
                    cairo_fill(cr);
                }
        }
    cairo_restore(cr);
}

// Handles are numbered 0..8 as (column + 3 * row) of the 3 x 3 grid; 4 (the
// middle) is never a handle.
bool DesignerWindow::on_press(GdkEventButton* e) {
    gtk_widget_grab_focus(canvas_);
    if (e->type != GDK_BUTTON_PRESS || e->button != 1) return FALSE;
    auto& page = current_page();
    const double mx = (e->x - kOriginX) / scale_, my = (e->y - kOriginY) / scale_;
    const double tol = (kHandle / 2 + 1) / scale_;
    drag_ = Drag::None;
    drag_pushed_ = false;
    drag_x0_ = mx;
    drag_y0_ = my;
    // Handles of the selected object first.
    if (auto* o = selected_object()) {
        const auto r = object_rect_mm(sel_.band, *o);
        for (int h = 0; h < 9; ++h) {
            if (h == 4) continue;
            const double hx = r.x + r.w * (h % 3) / 2, hy = r.y + r.h * (h / 3) / 2;
            if (std::abs(mx - hx) <= tol && std::abs(my - hy) <= tol) {
                drag_ = Drag::Resize;
                drag_handle_ = h;
                drag_origin_ = *o;
                return TRUE;
            }
        }
    }
    // Topmost object under the pointer (drawn last).
    for (int b = static_cast<int>(page.bands.size()) - 1; b >= 0; --b)
        for (int i = static_cast<int>(page.bands[b].objects.size()) - 1; i >= 0; --i) {
            const auto r = object_rect_mm(b, page.bands[b].objects[i]);
            if (mx >= r.x - tol && mx <= r.x + r.w + tol && my >= r.y - tol && my <= r.y + r.h + tol) {
                if (sel_.band != b || sel_.object != i) {
                    sel_ = {b, i};
                    rebuild_properties();
                }
                drag_ = Drag::Move;
                drag_origin_ = page.bands[b].objects[i];
                gtk_widget_queue_draw(canvas_);
                return TRUE;
            }
        }
    // A band's lower edge changes its height; elsewhere in a band selects it.
    for (int b = 0; b < static_cast<int>(page.bands.size()); ++b) {
        const double top = band_top(b), bottom = top + page.bands[b].height;
        if (std::abs(my - bottom) <= tol) {
            sel_ = {b, -1};
            drag_ = Drag::BandHeight;
            band_height0_ = page.bands[b].height;
            rebuild_properties();
            gtk_widget_queue_draw(canvas_);
            return TRUE;
        }
        if (my >= top && my < bottom) {
            sel_ = {b, -1};
            rebuild_properties();
            gtk_widget_queue_draw(canvas_);
            return TRUE;
        }
    }
    sel_ = {};
    rebuild_properties();
    gtk_widget_queue_draw(canvas_);
    return TRUE;
}

void DesignerWindow::update_cursor(double mx, double my) {
    // The pointer shows what a press here would do.
    const char* name = "default";
    const double tol = (kHandle / 2 + 1) / scale_;
    auto& page = current_page();
    if (TemplateObject* o = selected_object()) {
        const auto r = object_rect_mm(sel_.band, *o);
        for (int h = 0; h < 9 && std::string(name) == "default"; ++h)
            if (h != 4 && std::abs(mx - (r.x + r.w * (h % 3) / 2)) <= tol &&
                std::abs(my - (r.y + r.h * (h / 3) / 2)) <= tol)
                name = (h == 0 || h == 8) ? "nwse-resize" : (h == 2 || h == 6) ? "nesw-resize"
                       : (h == 1 || h == 7) ? "ns-resize" : "ew-resize";
    }
    if (std::string(name) == "default") {
        for (int b = 0; b < static_cast<int>(page.bands.size()); ++b) {
            for (const auto& o : page.bands[b].objects) {
                const auto r = object_rect_mm(b, o);
                if (mx >= r.x - tol && mx <= r.x + r.w + tol && my >= r.y - tol && my <= r.y + r.h + tol)
                    name = "move";
            }
            if (std::string(name) == "default" &&
                std::abs(my - band_top(b) - page.bands[b].height) <= tol)
                name = "ns-resize";
        }
    }
    if (cursor_name_ == name) return;
    cursor_name_ = name;
    GdkWindow* window = gtk_widget_get_window(canvas_);
    if (window == nullptr) return;
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(canvas_), name);
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
}

bool DesignerWindow::on_motion(GdkEventMotion* e) {
    const double mx = (e->x - kOriginX) / scale_, my = (e->y - kOriginY) / scale_;
    if (drag_ == Drag::None || !(e->state & GDK_BUTTON1_MASK)) {
        update_cursor(mx, my);
        return FALSE;
    }
    const double dx = round_mm(mx - drag_x0_), dy = round_mm(my - drag_y0_);
    if (!drag_pushed_) {
        if (dx == 0 && dy == 0) return TRUE;
        push_undo();
        drag_pushed_ = true;
    }
    if (drag_ == Drag::BandHeight) {
        if (auto* band = selected_band()) band->height = std::max(kMinSize, round_mm(band_height0_ + dy));
        update_canvas_size();
        changed();
        return TRUE;
    }
    TemplateObject* o = selected_object();
    if (o == nullptr) return TRUE;
    const TemplateObject& s = drag_origin_;
    if (drag_ == Drag::Move) {
        o->x = round_mm(s.x + dx);
        o->y = round_mm(s.y + dy);
    } else {
        const int col = drag_handle_ % 3, row = drag_handle_ / 3;
        // Lines may be flat; boxes keep a visible size.
        const double min = o->kind == ObjectKind::Line ? 0.0 : kMinSize;
        if (col == 0) {
            const double w = std::max(min, s.w - dx);
            o->x = round_mm(s.x + s.w - w);
            o->w = round_mm(w);
        } else if (col == 2) {
            o->w = round_mm(std::max(min, s.w + dx));
        }
        if (row == 0) {
            const double h = std::max(min, s.h - dy);
            o->y = round_mm(s.y + s.h - h);
            o->h = round_mm(h);
        } else if (row == 2) {
            o->h = round_mm(std::max(min, s.h + dy));
        }
    }
    changed();
    return TRUE;
}

bool DesignerWindow::on_release(GdkEventButton* e) {
    if (e->button != 1) return FALSE;
    const bool moved = drag_pushed_;
    drag_ = Drag::None;
    drag_pushed_ = false;
    if (moved) rebuild_properties();
    return TRUE;
}

bool DesignerWindow::on_key(GdkEventKey* e) {
    const bool ctrl = (e->state & GDK_CONTROL_MASK) != 0;
    const bool shift = (e->state & GDK_SHIFT_MASK) != 0;
    // Ctrl makes the steps fine; Shift resizes instead of moving.
    const double step = ctrl ? 0.1 : 1.0;
    double dx = 0, dy = 0;
    switch (e->keyval) {
        case GDK_KEY_Left: dx = -step; break;
        case GDK_KEY_Right: dx = step; break;
        case GDK_KEY_Up: dy = -step; break;
        case GDK_KEY_Down: dy = step; break;
        case GDK_KEY_Delete: detail::guarded(window_, [&] { delete_selection(); }); return TRUE;
        case GDK_KEY_z:
        case GDK_KEY_Z:
            if (ctrl) { undo(); return TRUE; }
            return FALSE;
        case GDK_KEY_s:
        case GDK_KEY_S:
            if (ctrl) { detail::guarded(window_, [&] { save(false); }); return TRUE; }
            return FALSE;
        default: return FALSE;
    }
    if (selected_object() == nullptr) return TRUE;
    if (shift) resize_selection(dx, dy);
    else move_selection(dx, dy);
    return TRUE;
}

bool DesignerWindow::on_delete_event() {
    if (!modified_) return FALSE;
    GtkWidget* ask = gtk_message_dialog_new(window_, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
                                            GTK_BUTTONS_NONE, "是否保存对报表格式的修改?");
    gtk_widget_set_name(gtk_dialog_add_button(GTK_DIALOG(ask), "是", GTK_RESPONSE_YES), "YesButton");
    gtk_widget_set_name(gtk_dialog_add_button(GTK_DIALOG(ask), "否", GTK_RESPONSE_NO), "NoButton");
    gtk_widget_set_name(gtk_dialog_add_button(GTK_DIALOG(ask), "取消", GTK_RESPONSE_CANCEL), "CancelButton");
    gint answer = GTK_RESPONSE_CANCEL;
    g_signal_connect(ask, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        *static_cast<gint*>(data) = response;
        gtk_widget_destroy(GTK_WIDGET(d));
    }), &answer);
    detail::run_modal(GTK_WINDOW(ask), ShownWindow{"confirm"});
    if (answer == GTK_RESPONSE_NO) return FALSE;
    if (answer != GTK_RESPONSE_YES) return TRUE;
    bool saved = false;
    detail::guarded(window_, [&] { saved = save(false); });
    return !saved;
}

void DesignerWindow::set_page(int page) {
    if (page < 0 || page >= static_cast<int>(templ().pages.size())) return;
    page_ = page;
    sel_ = {};
    rebuild_properties();
    update_canvas_size();
}

bool DesignerWindow::select_object(const std::string& name) {
    for (std::size_t p = 0; p < templ().pages.size(); ++p) {
        auto& bands = templ().pages[p].bands;
        for (std::size_t b = 0; b < bands.size(); ++b)
            for (std::size_t i = 0; i < bands[b].objects.size(); ++i)
                if (platform::ascii_iequals(bands[b].objects[i].name, name)) {
                    if (static_cast<int>(p) != page_) {
                        page_ = static_cast<int>(p);
                        if (page_combo_) gtk_combo_box_set_active(GTK_COMBO_BOX(page_combo_), page_);
                        update_canvas_size();
                    }
                    sel_ = {static_cast<int>(b), static_cast<int>(i)};
                    rebuild_properties();
                    gtk_widget_queue_draw(canvas_);
                    return true;
                }
    }
    return false;
}

void DesignerWindow::select_band(int band) {
    if (band < 0 || band >= static_cast<int>(current_page().bands.size())) return;
    sel_ = {band, -1};
    rebuild_properties();
    gtk_widget_queue_draw(canvas_);
}

TemplateObject* DesignerWindow::selected_object() {
    auto& bands = current_page().bands;
    if (sel_.band < 0 || sel_.band >= static_cast<int>(bands.size())) return nullptr;
    auto& objects = bands[sel_.band].objects;
    if (sel_.object < 0 || sel_.object >= static_cast<int>(objects.size())) return nullptr;
    return &objects[sel_.object];
}

Band* DesignerWindow::selected_band() {
    auto& bands = current_page().bands;
    if (sel_.band < 0 || sel_.band >= static_cast<int>(bands.size())) return nullptr;
    return &bands[sel_.band];
}

void DesignerWindow::push_undo(const std::string& coalesce_key) {
    // Typing into one field of the panel is one step, not one per key.
    if (!coalesce_key.empty() && coalesce_key == last_edit_key_) return;
    last_edit_key_ = coalesce_key;
    undo_.push_back(templ());
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
}

bool DesignerWindow::undo() {
    if (undo_.empty()) return false;
    templ() = std::move(undo_.back());
    undo_.pop_back();
    last_edit_key_.clear();
    if (templ().pages.empty()) templ().pages.push_back(engine::Template::make_new().pages.front());
    page_ = std::min(page_, static_cast<int>(templ().pages.size()) - 1);
    if (selected_band() == nullptr) sel_ = {};
    else if (sel_.object >= 0 && selected_object() == nullptr) sel_.object = -1;
    modified_ = true;
    update_title();
    rebuild_properties();
    update_canvas_size();
    return true;
}

void DesignerWindow::changed(bool rebuild_panel) {
    modified_ = true;
    update_title();
    if (rebuild_panel) rebuild_properties();
    gtk_widget_queue_draw(canvas_);
}

void DesignerWindow::move_selection(double dx_mm, double dy_mm) {
    TemplateObject* o = selected_object();
    if (o == nullptr) return;
    push_undo();
    o->x = round_mm(o->x + dx_mm);
    o->y = round_mm(o->y + dy_mm);
    changed(true);
}

void DesignerWindow::resize_selection(double dw_mm, double dh_mm) {
    TemplateObject* o = selected_object();
    if (o == nullptr) return;
    push_undo();
    const double min = o->kind == ObjectKind::Line ? 0.0 : kMinSize;
    o->w = round_mm(std::max(min, o->w + dw_mm));
    o->h = round_mm(std::max(min, o->h + dh_mm));
    changed(true);
}

std::string DesignerWindow::unique_name(const std::string& base) {
    for (int n = 1;; ++n) {
        std::string name = base + std::to_string(n);
        bool taken = templ().find_object(name) != nullptr;
        for (const auto& p : templ().pages)
            for (const auto& b : p.bands)
                if (platform::ascii_iequals(b.name, name)) taken = true;
        if (!taken) return name;
    }
}

int DesignerWindow::target_band(const std::string& dataset) {
    auto& bands = current_page().bands;
    if (sel_.band >= 0 && sel_.band < static_cast<int>(bands.size())) return sel_.band;
    if (!dataset.empty())
        for (std::size_t b = 0; b < bands.size(); ++b)
            if (bands[b].dataset == dataset) return static_cast<int>(b);
    if (!bands.empty()) return 0;
    Band& band = add_band(BandKind::MasterData);
    band.dataset = dataset;
    return static_cast<int>(&band - bands.data());
}

TemplateObject& DesignerWindow::add_object(ObjectKind kind, bool qr) {
    const int b = target_band();
    push_undo();
    Band& band = current_page().bands[b];
    TemplateObject o;
    o.kind = kind;
    switch (kind) {
        case ObjectKind::Text: o.name = unique_name("Memo"); o.w = 30; o.h = 5; o.text = "文本"; break;
        case ObjectKind::Picture:
            o.name = unique_name("Picture");
            o.w = o.h = 20;
            o.picture_source = engine::PictureSource::Embedded;
            break;
        case ObjectKind::Line: o.name = unique_name("Line"); o.w = 40; o.h = 0; break;
        case ObjectKind::Rectangle:
            o.name = unique_name("Rect");
            o.w = 30;
            o.h = 15;
            o.frame = {true, true, true, true, 0.5, engine::kBlack};
            break;
        case ObjectKind::Barcode:
            if (qr) {
                o.name = unique_name("QR");
                o.barcode_type = engine::BarcodeType::QR;
                o.w = o.h = 20;
                o.data = "QR";
            } else {
                o.name = unique_name("Barcode");
                o.barcode_type = engine::BarcodeType::Code128;
                o.w = 40;
                o.h = 12;
                o.data = "12345678";
            }
            break;
    }
    // Beside the band's other objects where it fits, else below them.
    double right = 0, bottom = 0;
    for (const auto& other : band.objects) {
        right = std::max(right, other.x + other.w);
        bottom = std::max(bottom, other.y + other.h);
    }
    const auto& page = current_page();
    const double band_w = page.width_points() / kPointsPerMm - page.margin_left - page.margin_right;
    if (band.objects.empty()) {
        o.x = o.y = 0;
    } else if (right + 2 + o.w <= band_w) {
        o.x = round_mm(right + 2);
        o.y = 0;
    } else {
        o.x = 0;
        o.y = round_mm(bottom + 1);
    }
    band.height = std::max(band.height, o.y + o.h);
    band.objects.push_back(std::move(o));
    sel_ = {b, static_cast<int>(band.objects.size()) - 1};
    update_canvas_size();
    changed(true);
    return band.objects.back();
}

Band& DesignerWindow::add_band(BandKind kind) {
    push_undo();
    auto& bands = current_page().bands;
    Band band;
    band.kind = kind;
    band.name = unique_name(engine::band_kind_name(kind));
    band.height = kind == BandKind::PageHeader || kind == BandKind::ReportTitle ? 20 : 8;
    std::size_t at = 0;
    while (at < bands.size() && band_order(bands[at].kind) <= band_order(kind)) ++at;
    bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(at), std::move(band));
    sel_ = {static_cast<int>(at), -1};
    update_canvas_size();
    changed(true);
    return bands[at];
}

void DesignerWindow::delete_selection() {
    auto& bands = current_page().bands;
    if (selected_object() != nullptr) {
        push_undo();
        bands[sel_.band].objects.erase(bands[sel_.band].objects.begin() + sel_.object);
        sel_.object = -1;
    } else if (selected_band() != nullptr) {
        push_undo();
        bands.erase(bands.begin() + sel_.band);
        sel_ = {};
    } else {
        return;
    }
    update_canvas_size();
    changed(true);
}

TemplateObject& DesignerWindow::place_field(const std::string& dataset, const std::string& field) {
    const int b = target_band(dataset);
    sel_ = {b, -1};
    TemplateObject& o = add_object(ObjectKind::Text);
    o.text = "[" + dataset + ".\"" + field + "\"]";
    rebuild_properties();
    gtk_widget_queue_draw(canvas_);
    return o;
}

TemplateObject& DesignerWindow::place_variable(const std::string& name) {
    TemplateObject& o = add_object(ObjectKind::Text);
    o.text = "[" + name + "]";
    rebuild_properties();
    gtk_widget_queue_draw(canvas_);
    return o;
}

void DesignerWindow::add_condition() {
    TemplateObject* o = selected_object();
    if (o == nullptr || o->kind != ObjectKind::Text) return;
    push_undo();
    o->conditions.emplace_back();
    changed(true);
}

void DesignerWindow::remove_condition(std::size_t index) {
    TemplateObject* o = selected_object();
    if (o == nullptr || index >= o->conditions.size()) return;
    push_undo();
    o->conditions.erase(o->conditions.begin() + static_cast<std::ptrdiff_t>(index));
    changed(true);
}

void DesignerWindow::raise_condition(std::size_t index) {
    TemplateObject* o = selected_object();
    if (o == nullptr || index == 0 || index >= o->conditions.size()) return;
    push_undo();
    std::swap(o->conditions[index - 1], o->conditions[index]);
    changed(true);
}

bool DesignerWindow::save(bool save_as) {
    bool saved = true;
    if (report_.on_designer_save) report_.on_designer_save(save_as, saved);
    else saved = false;
    if (!saved) {
        // Nobody stored the template: the user picks a file for it.
        auto path = detail::choose_file(window_, save_as ? "另存为" : "保存", true,
                                        {{"报表格式 (*.rmf)", "*.rmf"}}, templ().document_name + ".rmf");
        if (!path) return false;
        report_.save_to_file(*path);
    }
    modified_ = false;
    update_title();
    return true;
}

void DesignerWindow::preview() { show_preview(report_); gtk_widget_queue_draw(canvas_); }

void DesignerWindow::about() {
    if (report_.on_designer_about) report_.on_designer_about();
}

void DesignerWindow::close() {
    if (window_ != nullptr) gtk_window_close(window_);
}

void DesignerWindow::rebuild_data_tree() {
    GtkTreeStore* store = GTK_TREE_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(data_tree_)));
    gtk_tree_store_clear(store);
    GtkTreeIter parent, child;
    for (const auto& [name, dataset] : report_.visible_datasets()) {
        gtk_tree_store_append(store, &parent, nullptr);
        gtk_tree_store_set(store, &parent, 0, name.c_str(), 1, 0, 2, name.c_str(), 3, "", -1);
        if (dataset == nullptr) continue;
        try {
            for (int i = 0; i < dataset->field_count(); ++i) {
                const std::string field = dataset->field_name(i);
                gtk_tree_store_append(store, &child, &parent);
                gtk_tree_store_set(store, &child, 0, field.c_str(), 1, 1, 2, name.c_str(), 3,
                                   field.c_str(), -1);
            }
        } catch (const std::exception&) {
            // A dataset that is not open has no field list to show.
        }
    }
    gtk_tree_store_append(store, &parent, nullptr);
    gtk_tree_store_set(store, &parent, 0, "报表变量", 1, 3, 2, "", 3, "", -1);
    for (const auto& name : engine::ReportVariables::instance().names()) {
        gtk_tree_store_append(store, &child, &parent);
        gtk_tree_store_set(store, &child, 0, name.c_str(), 1, 2, 2, "", 3, name.c_str(), -1);
    }
    gtk_tree_view_expand_all(GTK_TREE_VIEW(data_tree_));
}

namespace {

GdkRGBA to_rgba(engine::Color c) {
    return {(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, 1.0};
}

engine::Color from_rgba(const GdkRGBA& c) {
    auto channel = [](double v) { return static_cast<engine::Color>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return channel(c.red) | channel(c.green) << 8 | channel(c.blue) << 16;
}

void on_edit(GtkWidget* widget, gpointer) {
    auto* apply = static_cast<std::function<void(GtkWidget*)>*>(g_object_get_data(G_OBJECT(widget), "apply"));
    if (apply != nullptr) (*apply)(widget);
}

void connect_edit(GtkWidget* widget, const char* signal, std::function<void(GtkWidget*)> apply) {
    g_object_set_data_full(G_OBJECT(widget), "apply", new std::function<void(GtkWidget*)>(std::move(apply)),
                           [](gpointer p) { delete static_cast<std::function<void(GtkWidget*)>*>(p); });
    g_signal_connect(widget, signal, G_CALLBACK(on_edit), nullptr);
}

// A button of the condition list: the command runs on the condition whose
// index the button carries.
GtkWidget* condition_button(const std::string& name, const char* label, std::size_t index,
                            void (*command)(DesignerWindow*, std::size_t), DesignerWindow* designer) {
    GtkWidget* b = gtk_button_new_with_label(label);
    gtk_widget_set_name(b, name.c_str());
    g_object_set_data(G_OBJECT(b), "index", GSIZE_TO_POINTER(index));
    g_object_set_data(G_OBJECT(b), "command", reinterpret_cast<gpointer>(command));
    g_signal_connect(b, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer self) {
                         auto* d = static_cast<DesignerWindow*>(self);
                         auto fn = reinterpret_cast<void (*)(DesignerWindow*, std::size_t)>(
                             g_object_get_data(G_OBJECT(b), "command"));
                         const std::size_t i = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(b), "index"));
                         detail::guarded(d->window(), [&] { fn(d, i); });
                     }),
                     designer);
    return b;
}

const char* const kFonts[] = {"宋体", "黑体", "楷体", "仿宋", "Arial", "Tahoma", "Times New Roman",
                              "Courier New", "Code 128"};

}  // namespace

void DesignerWindow::rebuild_properties() {
    GList* children = gtk_container_get_children(GTK_CONTAINER(properties_));
    for (GList* c = children; c != nullptr; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    last_edit_key_.clear();

    int row = 0;
    const std::string sel_key = std::to_string(page_) + "/" + std::to_string(sel_.band) + "/" +
                                std::to_string(sel_.object) + "/";
    auto place = [&](const char* caption, GtkWidget* editor) {
        GtkWidget* l = gtk_label_new(caption);
        gtk_label_set_xalign(GTK_LABEL(l), 0);
        gtk_grid_attach(GTK_GRID(properties_), l, 0, row, 1, 1);
        gtk_widget_set_hexpand(editor, TRUE);
        gtk_grid_attach(GTK_GRID(properties_), editor, 1, row, 1, 1);
        ++row;
    };
    auto heading = [&](const std::string& text) {
        GtkWidget* l = gtk_label_new(nullptr);
        gchar* markup = g_markup_printf_escaped("<b>%s</b>", text.c_str());
        gtk_label_set_markup(GTK_LABEL(l), markup);
        g_free(markup);
        gtk_label_set_xalign(GTK_LABEL(l), 0);
        gtk_grid_attach(GTK_GRID(properties_), l, 0, row++, 2, 1);
    };
    // Each editor applies its value to what is selected when it fires.
    auto edit = [this, sel_key](const char* name, std::function<void()> fn, bool redraw_size = false) {
        push_undo(sel_key + name);
        fn();
        if (redraw_size) update_canvas_size();
        changed();
    };
    auto text = [&](const char* name, const char* caption, const std::string& value,
                    std::function<void(const std::string&)> set) {
        GtkWidget* e = gtk_entry_new();
        gtk_widget_set_name(e, name);
        gtk_entry_set_text(GTK_ENTRY(e), value.c_str());
        connect_edit(e, "changed", [edit, name, set](GtkWidget* w) {
            const std::string v = gtk_entry_get_text(GTK_ENTRY(w));
            edit(name, [&] { set(v); });
        });
        place(caption, e);
    };
    auto number = [&](const char* name, const char* caption, double value, double min, double max,
                      double step, std::function<void(double)> set, bool sizes = false) {
        GtkWidget* s = gtk_spin_button_new_with_range(min, max, step);
        gtk_widget_set_name(s, name);
        gtk_spin_button_set_digits(GTK_SPIN_BUTTON(s), step < 1 ? 1 : 0);
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(s), value);
        connect_edit(s, "value-changed", [edit, name, set, sizes](GtkWidget* w) {
            const double v = gtk_spin_button_get_value(GTK_SPIN_BUTTON(w));
            edit(name, [&] { set(v); }, sizes);
        });
        place(caption, s);
    };
    auto check = [&](const char* name, const char* caption, bool value, std::function<void(bool)> set) {
        GtkWidget* c = gtk_check_button_new_with_label(caption);
        gtk_widget_set_name(c, name);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c), value);
        connect_edit(c, "toggled", [edit, name, set](GtkWidget* w) {
            const bool v = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
            edit(name, [&] { set(v); });
        });
        gtk_grid_attach(GTK_GRID(properties_), c, 1, row++, 1, 1);
    };
    auto colour = [&](const char* name, const char* caption, engine::Color value, bool allow_none,
                      std::function<void(engine::Color)> set) {
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
        const GdkRGBA rgba = to_rgba(value == engine::kNoColor ? engine::kWhite : value);
        GtkWidget* b = gtk_color_button_new_with_rgba(&rgba);
        gtk_widget_set_name(b, name);
        gtk_box_pack_start(GTK_BOX(box), b, FALSE, FALSE, 0);
        GtkWidget* none = nullptr;
        if (allow_none) {
            none = gtk_check_button_new_with_label("透明");
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), value == engine::kNoColor);
            gtk_box_pack_start(GTK_BOX(box), none, FALSE, FALSE, 0);
            g_object_set_data(G_OBJECT(b), "none", none);
            g_object_set_data(G_OBJECT(none), "button", b);
            connect_edit(none, "toggled", [edit, name, set](GtkWidget* w) {
                GtkWidget* button = GTK_WIDGET(g_object_get_data(G_OBJECT(w), "button"));
                GdkRGBA c;
                gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &c);
                const bool transparent = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
                edit(name, [&] { set(transparent ? engine::kNoColor : from_rgba(c)); });
            });
        }
        connect_edit(b, "color-set", [edit, name, set](GtkWidget* w) {
            GdkRGBA c;
            gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(w), &c);
            if (auto* none = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), "none")))
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), FALSE);
            edit(name, [&] { set(from_rgba(c)); });
        });
        place(caption, box);
    };
    auto choice = [&](const char* name, const char* caption, const std::vector<std::string>& options,
                      int active, std::function<void(int, const std::string&)> set, bool with_entry = false) {
        GtkWidget* c = with_entry ? gtk_combo_box_text_new_with_entry() : gtk_combo_box_text_new();
        gtk_widget_set_name(c, name);
        for (const auto& o : options) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(c), o.c_str());
        gtk_combo_box_set_active(GTK_COMBO_BOX(c), active);
        connect_edit(c, "changed", [edit, name, set](GtkWidget* w) {
            gchar* t = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w));
            const std::string v = t ? t : "";
            g_free(t);
            const int i = gtk_combo_box_get_active(GTK_COMBO_BOX(w));
            edit(name, [&] { set(i, v); });
        });
        place(caption, c);
    };
    auto frame_editors = [&](auto get) {
        engine::Frame& f = get(this);
        check("frame_left", "左框线", f.left, [this, get](bool v) { get(this).left = v; });
        check("frame_top", "上框线", f.top, [this, get](bool v) { get(this).top = v; });
        check("frame_right", "右框线", f.right, [this, get](bool v) { get(this).right = v; });
        check("frame_bottom", "下框线", f.bottom, [this, get](bool v) { get(this).bottom = v; });
        number("frame_width", "框线宽度", f.width, 0.1, 10, 0.1, [this, get](double v) { get(this).width = v; });
        colour("frame_color", "框线颜色", f.color, false, [this, get](engine::Color v) { get(this).color = v; });
    };

    if (TemplateObject* o = selected_object()) {
        auto obj = [](DesignerWindow* d) -> TemplateObject& { return *d->selected_object(); };
        heading(std::string("对象: ") + engine::object_kind_name(o->kind));
        text("name", "名称", o->name, [this, obj](const std::string& v) { obj(this).name = v; });
        number("x", "左 (mm)", o->x, -1000, 2000, 0.1, [this, obj](double v) { obj(this).x = v; });
        number("y", "上 (mm)", o->y, -1000, 2000, 0.1, [this, obj](double v) { obj(this).y = v; });
        number("w", "宽 (mm)", o->w, o->kind == ObjectKind::Line ? -2000 : 0, 2000, 0.1,
               [this, obj](double v) { obj(this).w = v; });
        number("h", "高 (mm)", o->h, o->kind == ObjectKind::Line ? -2000 : 0, 2000, 0.1,
               [this, obj](double v) { obj(this).h = v; });
        switch (o->kind) {
            case ObjectKind::Text: {
                GtkWidget* view = gtk_text_view_new();
                gtk_widget_set_name(view, "text");
                gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_CHAR);
                GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
                gtk_text_buffer_set_text(buffer, o->text.c_str(), -1);
                connect_edit(reinterpret_cast<GtkWidget*>(buffer), "changed", [edit, this, obj](GtkWidget* w) {
                    GtkTextIter a, b;
                    gtk_text_buffer_get_bounds(GTK_TEXT_BUFFER(w), &a, &b);
                    gchar* t = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(w), &a, &b, FALSE);
                    const std::string v = t;
                    g_free(t);
                    edit("text", [&] { obj(this).text = v; });
                });
                GtkWidget* frame = gtk_frame_new(nullptr);
                gtk_widget_set_size_request(view, -1, 60);
                gtk_container_add(GTK_CONTAINER(frame), view);
                place("文本/表达式", frame);
                std::vector<std::string> fonts(std::begin(kFonts), std::end(kFonts));
                int active = -1;
                for (std::size_t i = 0; i < fonts.size(); ++i) if (fonts[i] == o->font.family) active = static_cast<int>(i);
                if (active < 0) { fonts.push_back(o->font.family); active = static_cast<int>(fonts.size()) - 1; }
                choice("font_family", "字体", fonts, active,
                       [this, obj](int, const std::string& v) { if (!v.empty()) obj(this).font.family = v; }, true);
                number("font_size", "字号", o->font.size, 1, 200, 0.5, [this, obj](double v) { obj(this).font.size = v; });
                check("bold", "粗体", o->font.bold, [this, obj](bool v) { obj(this).font.bold = v; });
                check("italic", "斜体", o->font.italic, [this, obj](bool v) { obj(this).font.italic = v; });
                check("underline", "下划线", o->font.underline, [this, obj](bool v) { obj(this).font.underline = v; });
                check("strikeout", "删除线", o->font.strikeout, [this, obj](bool v) { obj(this).font.strikeout = v; });
                colour("font_color", "文字颜色", o->font.color, false, [this, obj](engine::Color v) { obj(this).font.color = v; });
                colour("fill", "背景颜色", o->fill, true, [this, obj](engine::Color v) { obj(this).fill = v; });
                frame_editors([](DesignerWindow* d) -> engine::Frame& { return d->selected_object()->frame; });
                choice("halign", "水平对齐", {"左", "居中", "右", "两端"}, static_cast<int>(o->halign),
                       [this, obj](int i, const std::string&) { if (i >= 0) obj(this).halign = static_cast<engine::HAlign>(i); });
                choice("valign", "垂直对齐", {"上", "居中", "下"}, static_cast<int>(o->valign),
                       [this, obj](int i, const std::string&) { if (i >= 0) obj(this).valign = static_cast<engine::VAlign>(i); });
                check("word_wrap", "自动换行", o->word_wrap, [this, obj](bool v) { obj(this).word_wrap = v; });
                check("stretch", "随内容伸展", o->stretch, [this, obj](bool v) { obj(this).stretch = v; });
                // Conditions, each on rows of its own: expression, colour,
                // fill, bold, then its buttons.
                heading("条件格式 (首个成立的条件生效)");
                for (std::size_t i = 0; i < o->conditions.size(); ++i) {
                    const engine::TextCondition& c = o->conditions[i];
                    const std::string n = std::to_string(i + 1);
                    auto cond = [i](DesignerWindow* d) -> engine::TextCondition* {
                        TemplateObject* so = d->selected_object();
                        return so != nullptr && i < so->conditions.size() ? &so->conditions[i] : nullptr;
                    };
                    const std::string expr_name = "condition_expr_" + n;
                    GtkWidget* e = gtk_entry_new();
                    gtk_widget_set_name(e, expr_name.c_str());
                    gtk_entry_set_text(GTK_ENTRY(e), c.expression.c_str());
                    connect_edit(e, "changed", [this, edit, expr_name, cond](GtkWidget* w) {
                        const std::string v = gtk_entry_get_text(GTK_ENTRY(w));
                        edit(expr_name.c_str(), [&] {
                            if (auto* t = cond(this)) t->expression = v;
                        });
                    });
                    place(("条件" + n).c_str(), e);
                    // A colour the condition may leave as it is ("改变" off)
                    // or, for the fill, make transparent.
                    auto optional_colour = [&](const std::string& name, const char* caption,
                                               std::optional<engine::Color> value, bool allow_none,
                                               std::optional<engine::Color> engine::TextCondition::*member) {
                        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
                        GtkWidget* on = gtk_check_button_new_with_label("改变");
                        gtk_widget_set_name(on, (name + "_set").c_str());
                        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(on), value.has_value());
                        const engine::Color shown = value && *value != engine::kNoColor ? *value
                                                    : allow_none                        ? engine::kWhite
                                                                                        : engine::kBlack;
                        const GdkRGBA rgba = to_rgba(shown);
                        GtkWidget* button = gtk_color_button_new_with_rgba(&rgba);
                        gtk_widget_set_name(button, name.c_str());
                        GtkWidget* none = nullptr;
                        gtk_box_pack_start(GTK_BOX(box), on, FALSE, FALSE, 0);
                        gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
                        if (allow_none) {
                            none = gtk_check_button_new_with_label("透明");
                            gtk_widget_set_name(none, (name + "_none").c_str());
                            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), value == engine::kNoColor);
                            gtk_box_pack_start(GTK_BOX(box), none, FALSE, FALSE, 0);
                        }
                        // Every widget of the row applies the row as a whole.
                        auto apply = [this, edit, name, cond, member, on, button, none](GtkWidget*) {
                            std::optional<engine::Color> v;
                            if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(on))) {
                                GdkRGBA chosen;
                                gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &chosen);
                                const bool transparent =
                                    none != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(none));
                                v = transparent ? engine::kNoColor : from_rgba(chosen);
                            }
                            edit(name.c_str(), [&] {
                                if (auto* t = cond(this)) t->*member = v;
                            });
                        };
                        connect_edit(on, "toggled", apply);
                        if (none != nullptr) connect_edit(none, "toggled", apply);
                        connect_edit(button, "color-set", [apply, on, none](GtkWidget* w) {
                            // Picking a colour means using it.
                            if (none != nullptr) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), FALSE);
                            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(on), TRUE);
                            apply(w);
                        });
                        place(caption, box);
                    };
                    optional_colour("condition_color_" + n, "  文字颜色", c.color, false,
                                    &engine::TextCondition::color);
                    optional_colour("condition_fill_" + n, "  背景颜色", c.fill, true, &engine::TextCondition::fill);
                    const std::string bold_name = "condition_bold_" + n;
                    GtkWidget* bold = gtk_combo_box_text_new();
                    gtk_widget_set_name(bold, bold_name.c_str());
                    for (const char* option : {"不变", "粗体", "常规"})
                        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(bold), option);
                    gtk_combo_box_set_active(GTK_COMBO_BOX(bold), !c.bold ? 0 : *c.bold ? 1 : 2);
                    connect_edit(bold, "changed", [this, edit, bold_name, cond](GtkWidget* w) {
                        const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(w));
                        edit(bold_name.c_str(), [&] {
                            if (auto* t = cond(this))
                                t->bold = active == 1 ? std::optional<bool>(true)
                                          : active == 2 ? std::optional<bool>(false)
                                                        : std::nullopt;
                        });
                    });
                    place("  粗体", bold);
                    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
                    GtkWidget* up = condition_button("condition_up_" + n, "上移", i,
                                                     [](DesignerWindow* d, std::size_t k) { d->raise_condition(k); }, this);
                    gtk_widget_set_sensitive(up, i > 0);
                    gtk_box_pack_start(GTK_BOX(buttons), up, FALSE, FALSE, 0);
                    gtk_box_pack_start(GTK_BOX(buttons),
                                       condition_button("condition_remove_" + n, "删除条件", i,
                                                        [](DesignerWindow* d, std::size_t k) { d->remove_condition(k); }, this),
                                       FALSE, FALSE, 0);
                    place("", buttons);
                }
                place("", condition_button("condition_add", "添加条件", 0,
                                           [](DesignerWindow* d, std::size_t) { d->add_condition(); }, this));
                break;
            }
            case ObjectKind::Picture: {
                choice("picture_source", "图片来源", {"数据字段", "文件(表达式)", "内嵌图片"},
                       static_cast<int>(o->picture_source),
                       [this, obj](int i, const std::string&) { if (i >= 0) obj(this).picture_source = static_cast<engine::PictureSource>(i); });
                text("dataset", "数据集", o->dataset, [this, obj](const std::string& v) { obj(this).dataset = v; });
                text("field", "字段", o->field, [this, obj](const std::string& v) { obj(this).field = v; });
                text("expression", "路径表达式", o->expression, [this, obj](const std::string& v) { obj(this).expression = v; });
                GtkWidget* load = gtk_button_new_with_label("载入图片...");
                gtk_widget_set_name(load, "load_picture");
                g_signal_connect(load, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                    auto* d = static_cast<DesignerWindow*>(self);
                    detail::guarded(d->window_, [d] {
                        auto chosen = detail::choose_file(d->window_, "载入图片", false,
                                                          {{"图片 (*.png *.jpg *.bmp)", "*.[pPjJbB][nNpPmM][gGpP]"}, {"所有文件", "*"}});
                        if (!chosen) return;
                        const std::string path = *chosen;
                        gchar* bytes = nullptr;
                        gsize size = 0;
                        if (!g_file_get_contents(path.c_str(), &bytes, &size, nullptr))
                            throw Error("无法读取图片文件: " + path);
                        d->push_undo();
                        auto& o = *d->selected_object();
                        o.bytes.assign(reinterpret_cast<const std::uint8_t*>(bytes),
                                       reinterpret_cast<const std::uint8_t*>(bytes) + size);
                        o.picture_source = engine::PictureSource::Embedded;
                        g_free(bytes);
                        d->changed(true);
                    });
                }), this);
                place("内嵌图片", load);
                check("keep_aspect", "保持比例", o->keep_aspect, [this, obj](bool v) { obj(this).keep_aspect = v; });
                check("picture_stretch", "缩放到框", o->picture_stretch, [this, obj](bool v) { obj(this).picture_stretch = v; });
                colour("fill", "背景颜色", o->fill, true, [this, obj](engine::Color v) { obj(this).fill = v; });
                frame_editors([](DesignerWindow* d) -> engine::Frame& { return d->selected_object()->frame; });
                break;
            }
            case ObjectKind::Line:
                number("line_width", "线宽 (磅)", o->line_width, 0.1, 20, 0.1, [this, obj](double v) { obj(this).line_width = v; });
                colour("line_color", "线条颜色", o->line_color, false, [this, obj](engine::Color v) { obj(this).line_color = v; });
                break;
            case ObjectKind::Rectangle:
                colour("fill", "填充颜色", o->fill, true, [this, obj](engine::Color v) { obj(this).fill = v; });
                frame_editors([](DesignerWindow* d) -> engine::Frame& { return d->selected_object()->frame; });
                break;
            case ObjectKind::Barcode:
                choice("barcode_type", "条码类型", {"Code 128", "QR 二维码"}, static_cast<int>(o->barcode_type),
                       [this, obj](int i, const std::string&) { if (i >= 0) obj(this).barcode_type = static_cast<engine::BarcodeType>(i); });
                text("data", "数据/表达式", o->data, [this, obj](const std::string& v) { obj(this).data = v; });
                check("show_text", "显示文字", o->show_text, [this, obj](bool v) { obj(this).show_text = v; });
                break;
        }
    } else if (Band* b = selected_band()) {
        auto band = [](DesignerWindow* d) -> Band& { return *d->selected_band(); };
        heading(std::string("栏: ") + band_label(b->kind));
        text("name", "名称", b->name, [this, band](const std::string& v) { band(this).name = v; });
        std::vector<std::string> kinds;
        for (BandKind k : kBandKinds) kinds.emplace_back(band_label(k));
        choice("band_kind", "类型", kinds, band_order(b->kind), [this, band](int i, const std::string&) {
            if (i >= 0) band(this).kind = kBandKinds[i];
        });
        number("height", "高度 (mm)", b->height, 1, 2000, 0.1, [this, band](double v) { band(this).height = v; }, true);
        std::vector<std::string> datasets{""};
        int active = 0;
        for (const auto& [name, ds] : report_.visible_datasets()) datasets.push_back(name);
        for (std::size_t i = 0; i < datasets.size(); ++i) if (datasets[i] == b->dataset) active = static_cast<int>(i);
        if (active == 0 && !b->dataset.empty()) { datasets.push_back(b->dataset); active = static_cast<int>(datasets.size()) - 1; }
        choice("dataset", "数据集", datasets, active,
               [this, band](int, const std::string& v) { band(this).dataset = v; }, true);
        text("group_expression", "分组表达式", b->group_expression, [this, band](const std::string& v) { band(this).group_expression = v; });
        text("master_field", "主表字段", b->master_field, [this, band](const std::string& v) { band(this).master_field = v; });
        text("detail_field", "明细字段", b->detail_field, [this, band](const std::string& v) { band(this).detail_field = v; });
        check("stretch", "随内容伸展", b->stretch, [this, band](bool v) { band(this).stretch = v; });
        check("page_break_before", "之前分页", b->page_break_before, [this, band](bool v) { band(this).page_break_before = v; });
        check("page_break_after", "之后分页", b->page_break_after, [this, band](bool v) { band(this).page_break_after = v; });
    } else {
        auto page = [](DesignerWindow* d) -> engine::TemplatePage& { return d->current_page(); };
        auto& p = current_page();
        heading("页面");
        text("document_name", "文档名称", templ().document_name, [this](const std::string& v) {
            templ().document_name = v;
            update_title();
        });
        number("paper_width", "纸宽 (mm)", p.paper_width, 10, 2000, 0.1, [this, page](double v) {
            page(this).paper_width = v;
            page(this).paper_code = 256;
        }, true);
        number("paper_height", "纸高 (mm)", p.paper_height, 10, 2000, 0.1, [this, page](double v) {
            page(this).paper_height = v;
            page(this).paper_code = 256;
        }, true);
        choice("orientation", "方向", {"纵向", "横向"}, static_cast<int>(p.orientation), [this, page](int i, const std::string&) {
            if (i >= 0) page(this).orientation = static_cast<engine::Orientation>(i);
            update_canvas_size();
        });
        number("margin_left", "左边距 (mm)", p.margin_left, 0, 500, 0.1, [this, page](double v) { page(this).margin_left = v; }, true);
        number("margin_top", "上边距 (mm)", p.margin_top, 0, 500, 0.1, [this, page](double v) { page(this).margin_top = v; }, true);
        number("margin_right", "右边距 (mm)", p.margin_right, 0, 500, 0.1, [this, page](double v) { page(this).margin_right = v; }, true);
        number("margin_bottom", "下边距 (mm)", p.margin_bottom, 0, 500, 0.1, [this, page](double v) { page(this).margin_bottom = v; }, true);
    }
    gtk_widget_show_all(properties_);
}

void show_designer(engine::Report& report) {
    detail::ensure_display();
    DesignerWindow designer(report);
    designer.run();
}

}  // namespace tarvex::gui
