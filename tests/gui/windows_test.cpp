// The preview and the designer on a real report, driven the way a user
// drives them: through the window's buttons, keys and mouse.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/report.h"
#include "engine/objects/object_kind.h"
#include "engine/objects/text.h"
#include "engine/template.h"
#include "engine/template_stream.h"
#include "gui/designer.h"
#include "gui/gui.h"
#include "gui/preview.h"
#include "gui/test_seam.h"
#include "platform/error.h"
#include "report_fixture.h"
#include "support/widgets.h"
#include "support/window_deadline.h"

using namespace tarvex;
using engine::Band;
using engine::BandKind;
using engine::TemplateObject;
using engine::TextObject;

namespace {

using test::find_widget;
using HookGuard = test::WindowHook;

// Saves under `name` in `folder` through the file chooser, as a user does.
// The chooser takes a folder on a worker thread and silently drops an
// accept that comes before it has one, so the name is given only once the
// folder is there.
void save_through_chooser(GtkWindow* window, const std::filesystem::path& folder, const std::string& name) {
    // The chooser window is cast to the file chooser interface it implements.
    auto* chooser = GTK_FILE_CHOOSER(window);
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    // The loop is served until the chooser reports the asked folder; std::filesystem::equivalent
    // resolves both paths, and the error code turns a missing path into false instead of an
    // exception.
    const bool ready = test::serve_until(
        [&] {
            gchar* now = gtk_file_chooser_get_current_folder(chooser);
            std::error_code ec;
            const bool there = now != nullptr && std::filesystem::equivalent(now, folder, ec);
            g_free(now);
            return there;
        },
        "the file chooser showing " + folder.string());
    // If the folder never shows, the dialog is cancelled rather than accepted, so no file is
    // written into some other folder.
    if (!ready) return gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
    // Only the file name is given here; the folder was set above.
    gtk_file_chooser_set_current_name(chooser, name.c_str());
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
}

TemplateObject text_object(const std::string& name, double x, double y, double w, double h,
                           const std::string& text) {
    // Starts from the text kind's default object and overwrites name, position, size in mm and
    // text.
    TemplateObject o = engine::make_object("text");
    o.name = name;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    o.as<TextObject>().text = text;
    return o;
}

// A lab report of 80 result rows: a header with the title and one data band.
class ReportWindows : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::vector<std::string>> rows;
        // Results are i * 1.5 as std::to_string writes them, with six decimals: row 67 gives
        // 100.500000 and row 80 gives 120.000000.
        for (int i = 1; i <= 80; ++i) rows.push_back({"项目" + std::to_string(i), std::to_string(i * 1.5)});
        // report_ is handed detail_.get() below, so detail_ has to stay alive while report_ uses
        // it; both are members of the fixture.
        detail_ = std::make_unique<gui::testing::RowsDataset>(std::vector<std::string>{"名称", "结果"}, rows);
        report_.new_report();
        auto& page = report_.templ().pages.at(0);
        Band header;
        header.kind = BandKind::PageHeader;
        header.name = "PageHeader1";
        header.height = 20;
        // Title sits 10 mm right and 5 mm down in the 20 mm header, 80 by 8 mm; later tests
        // compute positions from these numbers.
        header.objects.push_back(text_object("Title", 10, 5, 80, 8, "检验报告单"));
        header.objects.back().as<TextObject>().font.size = 16;
        Band data;
        data.kind = BandKind::MasterData;
        data.name = "MasterData1";
        data.dataset = "db_detail";
        data.height = 6;
        // Each data row prints its name field at x 0 and its result at x 70, the result object
        // being objects[1] of band 1.
        data.objects.push_back(text_object("ItemName", 0, 0, 60, 6, "[db_detail.\"名称\"]"));
        data.objects.push_back(text_object("ItemResult", 70, 0, 30, 6, "[db_detail.\"结果\"]"));
        page.bands = {header, data};
        report_.add_dataset("db_detail", detail_.get());
        // The preview's window title is checked against this document name.
        report_.set_document_name("报告单 [1001]");
        gui::install();
        // The folder name joins the process id and the test's name so that parallel runs and tests
        // never share files; TearDown removes it.
        temp_ = std::filesystem::temp_directory_path() /
                ("tarvex_gui_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(temp_);
    }
    void TearDown() override { std::filesystem::remove_all(temp_); }

    engine::Report report_;
    std::unique_ptr<gui::testing::RowsDataset> detail_;
    std::filesystem::path temp_;
};

// Screenshots are kept for a look by eye when TARVEX_TEST_SHOTS names a folder.
gui::Screenshot keep(gui::Screenshot shot, const std::string& name) {
    // The shot comes back unchanged, so calls can wrap take_screenshot directly.
    if (const char* dir = std::getenv("TARVEX_TEST_SHOTS")) shot.write_png(std::string(dir) + "/" + name + ".png");
    return shot;
}

// Pixels of the page area that are text (dark), from a real screenshot.
std::size_t dark_pixels_of(GtkWindow* window, GtkWidget* area, const gui::Screenshot& shot) {
    int x = 0, y = 0;
    // The area's origin is moved into window coordinates because the screenshot covers the whole
    // window.
    gtk_widget_translate_coordinates(area, GTK_WIDGET(window), 0, 0, &x, &y);
    return shot.dark_pixels(x, y, gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area));
}

void send_key(GtkWidget* widget, guint keyval, GdkModifierType state = GdkModifierType(0)) {
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkEvent* ev = gdk_event_new(GDK_KEY_PRESS);
    // The event takes its own reference to the GDK window, which gdk_event_free releases.
    ev->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    // send_event marks the event as synthetic.
    ev->key.send_event = TRUE;
    ev->key.time = GDK_CURRENT_TIME;
    ev->key.keyval = keyval;
    ev->key.state = state;
    // The default seat's keyboard is attached as the event's device.
    gdk_event_set_device(ev, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    // gtk_widget_event hands the event straight to the widget's handlers, without the main loop.
    gtk_widget_event(widget, ev);
    gdk_event_free(ev);
}

void send_mouse(GtkWidget* widget, GdkEventType type, double x, double y) {
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkEvent* ev = gdk_event_new(type);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // Motion carries button 1 as held in its state, so the canvas treats it as a drag.
    if (type == GDK_MOTION_NOTIFY) {
        ev->motion.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        ev->motion.x = x;
        ev->motion.y = y;
        ev->motion.state = GDK_BUTTON1_MASK;
        ev->motion.time = GDK_CURRENT_TIME;
    } else {
        ev->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        ev->button.x = x;
        ev->button.y = y;
        ev->button.button = 1;
        ev->button.time = GDK_CURRENT_TIME;
        // A release reports button 1 as held in its state, as a real release does; the press
        // carries no state.
        if (type == GDK_BUTTON_RELEASE) ev->button.state = GDK_BUTTON1_MASK;
    }
    gdk_event_set_device(ev, pointer);
    gtk_widget_event(widget, ev);
    gdk_event_free(ev);
}

// Scans pages in order and returns the first text item equal to text, with its page index written
// to page if given; nullptr if none matches.
const engine::TextItem* find_text(const engine::PreparedReport& pages, const std::string& text, int* page = nullptr) {
    for (std::size_t p = 0; p < pages.pages.size(); ++p)
        for (const auto& item : pages.pages[p].items)
            if (const auto* t = std::get_if<engine::TextItem>(&item); t && t->text == text) {
                if (page) *page = static_cast<int>(p);
                return t;
            }
    return nullptr;
}

}  // namespace

// The names are in bit order: bit i of the button mask shows all[i].
TEST_F(ReportWindows, PreviewShowsThePreparedPagesWithTheButtonsOfTheSet) {
    const char* const all[] = {"zoom", "load", "save", "print", "find", "page_setup",
                               "exit", "design", "save_xls", "export", "navigator"};
    // 0x7FF sets all eleven bits and 0 sets none; the other two masks mix shown and hidden
    // buttons.
    for (std::uint32_t bits : {893u, 885u, 0x7FFu, 0u}) {
        SCOPED_TRACE(bits);
        report_.set_preview_buttons(bits);
        std::string kind, title;
        int pages = 0;
        std::size_t dark = 0, colours = 0;
        std::map<std::string, bool> present;
        // The hook runs once the window is shown, records what it sees, then closes the window so
        // show() returns.
        HookGuard hook([&](const gui::ShownWindow& win) {
            kind = win.kind;
            title = gtk_window_get_title(win.window);
            pages = win.preview->page_count();
            const auto shot = keep(gui::take_screenshot(win.window), "preview_" + std::to_string(bits));
            colours = shot.distinct_colours();
            // Only the pages widget is counted, so text on the toolbar does not count as page
            // text.
            dark = dark_pixels_of(win.window, find_widget(GTK_WIDGET(win.window), "pages"), shot);
            for (const char* name : all) present[name] = find_widget(GTK_WIDGET(win.window), name) != nullptr;
            gui::close_window(win.window);
        });
        report_.show();
        EXPECT_EQ(kind, "preview");
        EXPECT_EQ(title, "报告单 [1001]");
        EXPECT_GE(pages, 2);
        EXPECT_GT(colours, 3u);
        EXPECT_GT(dark, 200u) << "the page shows no text";
        for (int bit = 0; bit < 11; ++bit) EXPECT_EQ(present[all[bit]], ((bits >> bit) & 1u) != 0) << all[bit];
    }
}

TEST_F(ReportWindows, PreviewNavigatesFindsAndZooms) {
    // Every button is shown.
    report_.set_preview_buttons(0x7FF);
    struct Seen {
        int page_after_next = -1, page_after_last = -1, hit_page = -1;
        bool found = false, missing_found = true;
        double default_scale = 0, width_scale = 0, page_width_px = 0, view_width = 0;
    } seen;
    HookGuard hook([&](const gui::ShownWindow& win) {
        auto* p = win.preview;
        seen.default_scale = p->scale();
        // next from page 0 gives 1; last gives the final page.
        gui::click_button(win.window, "next");
        seen.page_after_next = p->current_page();
        gui::click_button(win.window, "last");
        seen.page_after_last = p->current_page();
        // The search starts from page 0.
        p->go_to_page(0);
        seen.found = p->find_next("项目75");
        if (auto hit = p->last_hit()) seen.hit_page = hit->first;
        // A text no row holds is not found.
        seen.missing_found = p->find_next("没有这一项");
        p->set_zoom(gui::PreviewWindow::ZoomMode::PageWidth);
        seen.width_scale = p->scale();
        // The page width in points times the scale gives its width in pixels.
        seen.page_width_px = report_.prepared().pages.at(0).width * p->scale();
        // The view width is taken two parents above the pages widget.
        seen.view_width = gtk_widget_get_allocated_width(
            gtk_widget_get_parent(gtk_widget_get_parent(find_widget(GTK_WIDGET(win.window), "pages"))));
        gui::close_window(win.window);
    });
    report_.show();
    const int pages = report_.page_count();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(seen.page_after_next, 1);
    EXPECT_EQ(seen.page_after_last, pages - 1);
    EXPECT_TRUE(seen.found);
    int expected_page = -1;
    ASSERT_NE(find_text(report_.prepared(), "项目75", &expected_page), nullptr);
    EXPECT_EQ(seen.hit_page, expected_page);
    EXPECT_FALSE(seen.missing_found);
    // At the default scale one point is drawn as 96/72 pixels.
    EXPECT_DOUBLE_EQ(seen.default_scale, 96.0 / 72.0);
    // PageWidth fits the page inside the view with less than 100 px to spare.
    EXPECT_LT(seen.page_width_px, seen.view_width);
    EXPECT_GT(seen.page_width_px, seen.view_width - 100);
}

TEST_F(ReportWindows, PreviewOpensAtTheReportsInitialZoom) {
    double scale = 0, page_width_px = 0, view_width = 0;
    // A zoom set on the report before show applies when the preview opens.
    report_.set_initial_zoom(engine::Report::Zoom::PageWidth);
    HookGuard hook([&](const gui::ShownWindow& win) {
        scale = win.preview->scale();
        page_width_px = report_.prepared().pages.at(0).width * scale;
        view_width = gtk_widget_get_allocated_width(
            gtk_widget_get_parent(gtk_widget_get_parent(find_widget(GTK_WIDGET(win.window), "pages"))));
        gui::close_window(win.window);
    });
    report_.show();
    EXPECT_NE(scale, 96.0 / 72.0);
    EXPECT_LT(page_width_px, view_width);
    EXPECT_GT(page_width_px, view_width - 100);
}

TEST_F(ReportWindows, PreviewExportsThroughTheEngine) {
    const auto pdf = temp_ / "报告.pdf";
    const auto csv = temp_ / "报告.csv";
    HookGuard hook([&](const gui::ShownWindow& win) {
        // Exports are called on the preview directly, so no file chooser appears.
        win.preview->export_to(engine::ExportFilter::Pdf, pdf.string());
        win.preview->export_to(engine::ExportFilter::Csv, csv.string());
        gui::close_window(win.window);
    });
    report_.show();
    // The sizes show only that each file was written with content.
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    EXPECT_GT(std::filesystem::file_size(csv), 100u);
}

TEST_F(ReportWindows, DesignerMovesAnObjectByKeysAndMouseAndSavesThroughTheSaveEvent) {
    std::vector<std::pair<bool, bool>> save_events;
    data::Blob stored;
    // Records the save_as flag and the value saved holds on entry, then stores the template as the
    // blob it writes.
    report_.on_designer_save = [&](bool save_as, bool& saved) {
        save_events.emplace_back(save_as, saved);
        stored = report_.save_to_blob();  // what the data module writes to its table
    };
    report_.on_designer_about = [] { gui::show_about_box("2017-04-26"); };
    std::vector<std::string> kinds;
    double x_after_keys = 0, y_after_keys = 0, x_after_drag = 0;
    bool modified_before_save = false, modified_after_save = true;
    std::string about_label;
    std::size_t canvas_dark = 0;
    GtkWindow* designer_window = nullptr;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        if (win.kind == "designer") {
            designer_window = win.window;
            auto* d = win.designer;
            // The canvas is measured before any edit, so its dark pixels show the template as
            // loaded.
            canvas_dark = dark_pixels_of(win.window, d->canvas(), keep(gui::take_screenshot(win.window), "designer"));
            // "title" finds Title because names match without letter case.
            ASSERT_TRUE(d->select_object("title"));
            // Each arrow key moves the selection 1 mm: x 10 + 3 = 13 and y 5 + 2 = 7.
            for (int i = 0; i < 3; ++i) send_key(d->canvas(), GDK_KEY_Right);
            for (int i = 0; i < 2; ++i) send_key(d->canvas(), GDK_KEY_Down);
            x_after_keys = d->selected_object()->x;
            y_after_keys = d->selected_object()->y;
            // The drag starts at the centre of the selected object's pixel rectangle.
            const GdkRectangle r = d->object_rect_px(*d->selected_object());
            const double cx = r.x + r.width / 2.0, cy = r.y + r.height / 2.0;
            // 10 mm in pixels at the current zoom, reached over two motion events; x 13 + 10 = 23,
            // with 0.11 allowed for pixel-to-millimetre rounding.
            const double dx = 10 * d->pixels_per_mm();
            send_mouse(d->canvas(), GDK_BUTTON_PRESS, cx, cy);
            send_mouse(d->canvas(), GDK_MOTION_NOTIFY, cx + dx / 2, cy);
            send_mouse(d->canvas(), GDK_MOTION_NOTIFY, cx + dx, cy);
            send_mouse(d->canvas(), GDK_BUTTON_RELEASE, cx + dx, cy);
            x_after_drag = d->selected_object()->x;
            modified_before_save = d->modified();
            // Saving raises on_designer_save once with save_as false and saved true; since saved
            // stays true, no chooser opens and modified clears.
            EXPECT_TRUE(gui::click_button(win.window, "save"));
            modified_after_save = d->modified();
            // About opens a second window, whose branch below closes it and then the designer,
            // ending design().
            EXPECT_TRUE(gui::click_button(win.window, "about"));
        } else if (win.kind == "about_box") {
            about_label = gui::label_text(win.window, "lbl_ver");
            gui::close_window(win.window);
            gui::close_window(designer_window);
        } else {
            // Any other window is closed and still shows up in kinds, failing the check.
            gui::close_window(win.window);  // nothing else may open
        }
    });
    report_.design();

    EXPECT_EQ(kinds, (std::vector<std::string>{"designer", "about_box"}));
    EXPECT_GT(canvas_dark, 100u) << "the template is not drawn";
    EXPECT_DOUBLE_EQ(x_after_keys, 13);
    EXPECT_DOUBLE_EQ(y_after_keys, 7);
    EXPECT_NEAR(x_after_drag, 23, 0.11);
    EXPECT_TRUE(modified_before_save);
    EXPECT_FALSE(modified_after_save);
    EXPECT_EQ(save_events, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(about_label, "发布日期:2017-04-26");

    // The saved template prints the title where it was moved to.
    ASSERT_FALSE(stored.empty());
    engine::Report reloaded;
    // The blob reloads into a new report, which needs the dataset attached again before it can
    // prepare.
    reloaded.load_from_blob(stored);
    reloaded.add_dataset("db_detail", detail_.get());
    reloaded.prepare();
    const auto* title = find_text(reloaded.prepared(), "检验报告单");
    ASSERT_NE(title, nullptr);
    const auto& page = reloaded.templ().pages.at(0);
    // The title's box in points is the page margin plus the object's offset in mm, times
    // kPointsPerMm.
    EXPECT_NEAR(title->box.x, (page.margin_left + x_after_drag) * engine::kPointsPerMm, 0.01);
    // y keeps the 7 mm from the key moves; the drag was horizontal.
    EXPECT_NEAR(title->box.y, (page.margin_top + 7) * engine::kPointsPerMm, 0.01);
}

TEST_F(ReportWindows, DesignerWritesAFileOnlyWhenTheHandlerClearsSaved) {
    // Saved left true opens no chooser and writes nothing; saved cleared, with save or save as,
    // makes the designer ask for a file and write it.
    struct Case { bool handler_keeps_saved; bool save_as; } cases[] = {{true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.handler_keeps_saved) + "/" + std::to_string(c.save_as));
        std::vector<bool> save_as_seen;
        report_.on_designer_save = [&](bool save_as, bool& saved) {
            save_as_seen.push_back(save_as);
            if (!c.handler_keeps_saved) saved = false;
        };
        // The name differs by save_as so one case never finds another's file.
        const auto file = temp_ / ("样式" + std::to_string(c.save_as) + ".rmf");
        std::vector<std::string> kinds;
        GtkWindow* designer = nullptr;
        HookGuard hook([&](const gui::ShownWindow& win) {
            kinds.push_back(win.kind);
            if (win.kind == "designer") {
                designer = win.window;
                win.designer->select_object("Title");
                // A move of 5 mm gives the designer something to save.
                win.designer->move_selection(5, 0);
                gui::click_button(win.window, c.save_as ? "save_as" : "save");
                gui::close_window(win.window);
            } else if (win.kind == "file_chooser") {
                save_through_chooser(win.window, temp_, file.filename().string());
            } else {
                gui::close_window(win.window);
            }
        });
        report_.design();
        EXPECT_EQ(save_as_seen, std::vector<bool>{c.save_as});
        if (c.handler_keeps_saved) {
            EXPECT_EQ(kinds, std::vector<std::string>{"designer"});
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            EXPECT_EQ(kinds, (std::vector<std::string>{"designer", "file_chooser"}));
            ASSERT_TRUE(std::filesystem::exists(file));
            engine::Report from_file;
            from_file.load_from_file(file.string());
            ASSERT_NE(from_file.find_object("Title"), nullptr);
            // Moves build up over the cases, so the file is compared with report_'s Title as it is
            // now.
            EXPECT_DOUBLE_EQ(from_file.find_object("Title")->x, report_.find_object("Title")->x);
        }
    }
}

TEST_F(ReportWindows, DesignerBuildsAReportStyleFromAnEmptyPage) {
    // new_report empties the page set up for the fixture; the dataset attached there still serves
    // prepare at the end.
    report_.new_report();
    // The variable lives in the shared ReportVariables instance, from which the prepared report
    // takes its value.
    engine::ReportVariables::instance().set("操作员姓名", std::string("张三"));
    struct Result {
        std::vector<std::string> names;
        int bands = 0;
        bool undo_restored = false;
        std::size_t dark = 0;
        std::string field_text, variable_text;
    } result;
    HookGuard hook([&](const gui::ShownWindow& win) {
        auto* d = win.designer;
        ASSERT_NE(d, nullptr);
        // The objects added next go into this page header band.
        d->add_band(BandKind::PageHeader);
        d->add_object("text").as<TextObject>().text = "检验报告单";
        d->add_object("line");
        d->add_object("rectangle");
        d->add_object("picture");
        d->add_object("barcode");
        d->add_object("qr");
        // place_variable adds a text object whose text is the variable name in brackets.
        result.variable_text = d->place_variable("操作员姓名").as<TextObject>().text;
        // The data band is bound to db_detail, so the field object below prints one row per
        // record.
        d->add_band(BandKind::MasterData).dataset = "db_detail";
        result.field_text = d->place_field("db_detail", "名称").as<TextObject>().text;
        // Undo takes back the last step only.
        const std::string before = d->templ().pages[0].bands.back().objects.back().name;
        // The field object placed last is the one deleted; the undo must bring it back under the
        // same name.
        d->delete_selection();
        result.undo_restored = d->undo() && !d->templ().pages[0].bands.back().objects.empty() &&
                               d->templ().pages[0].bands.back().objects.back().name == before;
        for (const auto& b : d->templ().pages[0].bands)
            for (const auto& o : b.objects) result.names.push_back(o.name);
        result.bands = static_cast<int>(d->templ().pages[0].bands.size());
        // A redraw is queued and events are served until none are pending, so the screenshot shows
        // the new objects.
        gtk_widget_queue_draw(d->canvas());
        test::serve_until([] { return !gtk_events_pending(); }, "the designer's canvas redrawn");
        result.dark = dark_pixels_of(win.window, d->canvas(), keep(gui::take_screenshot(win.window), "designer_new"));
        // The handler leaves saved true, so this save writes no file and opens no chooser.
        d->save(false);
        gui::close_window(win.window);
    });
    report_.on_designer_save = [](bool, bool&) {};
    report_.design();
    EXPECT_EQ(result.bands, 2);
    // Names come from each kind's name base and a count per base: three text objects give Memo1 to
    // Memo3.
    EXPECT_EQ(result.names, (std::vector<std::string>{"Memo1", "Line1", "Rect1", "Picture1", "Barcode1", "QR1",
                                                      "Memo2", "Memo3"}));
    EXPECT_EQ(result.variable_text, "[操作员姓名]");
    EXPECT_EQ(result.field_text, "[db_detail.\"名称\"]");
    EXPECT_TRUE(result.undo_restored);
    EXPECT_GT(result.dark, 300u);

    // What was designed prints.
    report_.prepare();
    EXPECT_NE(find_text(report_.prepared(), "检验报告单"), nullptr);
    EXPECT_NE(find_text(report_.prepared(), "张三"), nullptr);
    EXPECT_NE(find_text(report_.prepared(), "项目80"), nullptr);
}

// The add menu holds a button for each tool of each registered object kind;
// each adds an object of its kind, shown in the property panel.
TEST_F(ReportWindows, DesignerAddMenuOffersEveryObjectKind) {
    std::vector<std::string> added, expected, headings;
    for (const engine::ObjectKind* kind : engine::object_kinds())
        for (const auto& tool : kind->tools) expected.push_back(tool.id + ":" + kind->name);
    HookGuard hook([&](const gui::ShownWindow& win) {
        auto* d = win.designer;
        ASSERT_NE(d, nullptr);
        for (const engine::ObjectKind* kind : engine::object_kinds())
            for (const auto& tool : kind->tools) {
                // Each tool's button is named "add_" plus the tool id.
                ASSERT_TRUE(gui::click_button(win.window, "add_" + tool.id)) << tool.id;
                ASSERT_NE(d->selected_object(), nullptr);
                added.push_back(tool.id + ":" + d->selected_object()->kind_name());
                // The panel shows the new object's properties.
                EXPECT_NE(find_widget(GTK_WIDGET(win.window), "name"), nullptr);
            }
        d->save(false);
        gui::close_window(win.window);
    });
    report_.on_designer_save = [](bool, bool&) {};
    report_.design();
    EXPECT_EQ(added, expected);
}

TEST_F(ReportWindows, PreviewExportButtonsWriteTheKindOfTheChosenName) {
    // Image exports write one numbered file per page, HTML writes the named file plus a .htm per
    // further page, and save_xls and save add .xlsx and .pdf to a bare name.
    struct Case { const char* button; const char* name; std::vector<std::string> files; } cases[] = {
        {"export", "报告.pdf", {"报告.pdf"}},
        {"export", "报告.csv", {"报告.csv"}},
        {"export", "报告.xlsx", {"报告.xlsx"}},
        {"export", "报告.jpg", {"报告0001.jpg", "报告0002.jpg"}},
        {"export", "报告.html", {"报告.html", "报告0002.htm"}},
        {"export", "报告.bmp", {"报告0001.bmp", "报告0002.bmp"}},
        {"save_xls", "表格", {"表格.xlsx"}},
        {"save", "页面", {"页面.pdf"}},
    };
    report_.set_preview_buttons(0x7FF);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per button and case index keeps files of earlier cases from satisfying later
        // checks.
        const auto folder = temp_ / c.button / std::to_string(&c - cases);
        std::filesystem::create_directories(folder);
        std::vector<std::string> kinds;
        HookGuard hook([&](const gui::ShownWindow& win) {
            kinds.push_back(win.kind);
            if (win.kind == "preview") {
                EXPECT_TRUE(gui::click_button(win.window, c.button));
                gui::close_window(win.window);
            } else if (win.kind == "file_chooser") {
                save_through_chooser(win.window, folder, c.name);
            } else {
                gui::close_window(win.window);
            }
        });
        report_.show();
        EXPECT_EQ(kinds, (std::vector<std::string>{"preview", "file_chooser"}));
        for (const auto& f : c.files) EXPECT_TRUE(std::filesystem::exists(folder / f)) << f;
    }
}

TEST_F(ReportWindows, PrintDialogComesFirstAndCancellingPrintsNothing) {
    // With the print dialog on, each print goes through a print_dialog window first.
    report_.set_print_dialog(true);
    report_.set_preview_buttons(893);
    std::vector<std::string> kinds;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        if (win.kind == "preview") {
            // The print button opens the print dialog, which the else branch closes, cancelling
            // it.
            EXPECT_TRUE(gui::click_button(win.window, "print"));
            gui::close_window(win.window);
        } else {
            // The dialog, cancelled; a message box would mean printing was tried.
            gui::close_window(win.window);
        }
    });
    report_.show();
    // A direct print shows the dialog again; cancelling it must not throw.
    EXPECT_NO_THROW(report_.print());
    EXPECT_EQ(kinds, (std::vector<std::string>{"preview", "print_dialog", "print_dialog"}));
}

TEST_F(ReportWindows, PageSetupTurnsThePagesAndPreparesThemAgain) {
    report_.set_preview_buttons(893);
    double width = 0, height = 0;
    HookGuard hook([&](const gui::ShownWindow& win) {
        if (win.kind == "preview") {
            // The page setup dialog runs inside the click, so on return the report is already
            // prepared again with the new page.
            EXPECT_TRUE(gui::click_button(win.window, "page_setup"));
            width = report_.prepared().pages.at(0).width;
            height = report_.prepared().pages.at(0).height;
            gui::close_window(win.window);
        } else if (win.kind == "page_setup") {
            auto* dialog = GTK_PAGE_SETUP_UNIX_DIALOG(win.window);
            // The dialog's setup is copied, changed, set back and released, then accepted with OK.
            GtkPageSetup* setup = gtk_page_setup_copy(gtk_page_setup_unix_dialog_get_page_setup(dialog));
            gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_LANDSCAPE);
            gtk_page_setup_set_left_margin(setup, 25, GTK_UNIT_MM);
            gtk_page_setup_unix_dialog_set_page_setup(dialog, setup);
            g_object_unref(setup);
            gtk_dialog_response(GTK_DIALOG(win.window), GTK_RESPONSE_OK);
        } else {
            gui::close_window(win.window);
        }
    });
    report_.show();
    EXPECT_EQ(report_.templ().pages.at(0).orientation, engine::Orientation::Landscape);
    EXPECT_NEAR(report_.templ().pages.at(0).margin_left, 25, 0.01);
    // Landscape swaps the page to 297 by 210 mm, compared in points within 1.
    EXPECT_NEAR(width, 297 * engine::kPointsPerMm, 1);
    EXPECT_NEAR(height, 210 * engine::kPointsPerMm, 1);
}

TEST_F(ReportWindows, DesignerPropertyPanelEditsAreUndoneStepByStep) {
    struct Seen {
        double x = 0, font_size = 0;
        std::string text;
        double x_undone = -1, font_undone = -1;
        std::string text_undone;
        int preview_pages = 0;
        std::vector<std::string> kinds;
    } seen;
    HookGuard hook([&](const gui::ShownWindow& win) {
        seen.kinds.push_back(win.kind);
        if (win.kind == "designer") {
            auto* d = win.designer;
            ASSERT_TRUE(d->select_object("Title"));
            GtkWidget* x = find_widget(GTK_WIDGET(win.window), "x");
            GtkWidget* size = find_widget(GTK_WIDGET(win.window), "font_size");
            GtkWidget* text = find_widget(GTK_WIDGET(win.window), "text");
            ASSERT_TRUE(x && size && text);
            // Each widget change edits the selected object through the panel.
            gtk_spin_button_set_value(GTK_SPIN_BUTTON(x), 40);
            gtk_spin_button_set_value(GTK_SPIN_BUTTON(size), 20);
            GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(text));
            gtk_text_buffer_set_text(buffer, "血常规", -1);
            gtk_text_buffer_insert_at_cursor(buffer, "检验报告", -1);  // still one step
            seen.x = d->selected_object()->x;
            seen.font_size = d->selected_object()->as<TextObject>().font.size;
            seen.text = d->selected_object()->as<TextObject>().text;
            // The preview shows the template as it is now.
            EXPECT_TRUE(gui::click_button(win.window, "preview"));
            // The three undos revert the text, then the font size, then x.
            d->undo();
            seen.text_undone = d->selected_object()->as<TextObject>().text;
            d->undo();
            seen.font_undone = d->selected_object()->as<TextObject>().font.size;
            d->undo();
            seen.x_undone = d->selected_object()->x;
            gui::close_window(win.window);
        } else if (win.kind == "preview") {
            seen.preview_pages = win.preview->page_count();
            EXPECT_NE(find_text(report_.prepared(), "血常规检验报告"), nullptr);
            gui::close_window(win.window);
        } else if (win.kind == "confirm") {
            // Closing after these edits brings a confirm window, answered through its NoButton.
            EXPECT_TRUE(gui::click_button(win.window, "NoButton"));
        } else {
            gui::close_window(win.window);
        }
    });
    report_.design();
    EXPECT_EQ(seen.kinds, (std::vector<std::string>{"designer", "preview", "confirm"}));
    EXPECT_DOUBLE_EQ(seen.x, 40);
    EXPECT_DOUBLE_EQ(seen.font_size, 20);
    EXPECT_EQ(seen.text, "血常规检验报告");
    EXPECT_GE(seen.preview_pages, 2);
    // Each undo restored the values set up for the fixture: the title text, font 16 and x 10.
    EXPECT_EQ(seen.text_undone, "检验报告单");
    EXPECT_DOUBLE_EQ(seen.font_undone, 16);
    EXPECT_DOUBLE_EQ(seen.x_undone, 10);
}

// The property panel's condition list: added, written, coloured, reordered
// and removed through its widgets; the preview prints each row by the first
// condition that holds on it.
TEST_F(ReportWindows, DesignerEditsTheConditionsOfATextObject) {
    using engine::TextCondition;
    struct Seen {
        std::vector<TextCondition> edited, undone, removed;
        std::map<std::string, std::tuple<engine::Color, engine::Color, bool>> looks;  // colour, fill, bold
        std::vector<std::string> kinds;
    } seen;
    HookGuard hook([&](const gui::ShownWindow& win) {
        seen.kinds.push_back(win.kind);
        if (win.kind == "preview") {
            // Rows 1, 67, 78, 79 and 80 hold these results, 1.5, 100.5, 117, 118.5 and 120 as
            // std::to_string writes them.
            for (const char* text : {"1.500000", "100.500000", "117.000000", "118.500000", "120.000000"})
                if (const auto* t = find_text(report_.prepared(), text))
                    seen.looks[text] = {t->font.color, t->fill, t->font.bold};
            return gui::close_window(win.window);
        }
        if (win.kind != "designer") return gui::close_window(win.window);
        auto* d = win.designer;
        GtkWidget* top = GTK_WIDGET(win.window);
        ASSERT_TRUE(d->select_object("ItemResult"));
        auto widget = [&](const std::string& name) {
            GtkWidget* w = find_widget(top, name);
            EXPECT_NE(w, nullptr) << name;
            return w;
        };
        auto pick_colour = [&](const std::string& name, double r, double g, double b) {
            // gtk_color_chooser_set_rgba does not emit color-set, which a colour button sends only
            // on a user's choice, so it is emitted by hand.
            const GdkRGBA rgba{r, g, b, 1};
            gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(widget(name)), &rgba);
            g_signal_emit_by_name(widget(name), "color-set");
        };
        // Results above 100 in red and bold.
        ASSERT_TRUE(gui::click_button(win.window, "condition_add"));
        gtk_entry_set_text(GTK_ENTRY(widget("condition_expr_1")), "StrToFloat(db_detail.\"结果\") > 100");
        pick_colour("condition_color_1", 1, 0, 0);
        // Entry 1 of the bold combo turns bold on.
        gtk_combo_box_set_active(GTK_COMBO_BOX(widget("condition_bold_1")), 1);
        // The last two rows on green, put first so it wins where both hold.
        ASSERT_TRUE(gui::click_button(win.window, "condition_add"));
        gtk_entry_set_text(GTK_ENTRY(widget("condition_expr_2")), "LINE# >= 79");
        pick_colour("condition_fill_2", 0, 1, 0);
        // Moving condition 2 up puts the green fill first.
        ASSERT_TRUE(gui::click_button(win.window, "condition_up_2"));
        seen.edited = d->selected_object()->as<TextObject>().conditions;
        EXPECT_TRUE(gui::click_button(win.window, "preview"));
        d->undo();  // the move
        seen.undone = d->selected_object()->as<TextObject>().conditions;
        // After the undo the red condition is first again, so condition_remove_1 removes it.
        ASSERT_TRUE(gui::click_button(win.window, "condition_remove_1"));
        seen.removed = d->selected_object()->as<TextObject>().conditions;
        d->save(false);
        gui::close_window(win.window);
    });
    data::Blob saved;
    // The save handler keeps the template serialized as a stream, read back at the end.
    report_.on_designer_save = [&](bool, bool&) { saved = engine::template_to_stream(report_.templ()); };
    report_.design();
    EXPECT_EQ(seen.kinds, (std::vector<std::string>{"designer", "preview"}));
    // The red pick is stored as 0x0000FF, with fill and bold of the green condition left unset.
    const TextCondition red{"StrToFloat(db_detail.\"结果\") > 100", 0x0000FF, std::nullopt, true};
    const TextCondition green{"LINE# >= 79", std::nullopt, 0x00FF00, std::nullopt};
    EXPECT_EQ(seen.edited, (std::vector<TextCondition>{green, red}));
    EXPECT_EQ(seen.undone, (std::vector<TextCondition>{red, green}));
    EXPECT_EQ(seen.removed, (std::vector<TextCondition>{green}));
    using Look = std::tuple<engine::Color, engine::Color, bool>;
    // Row 1 matches neither condition and keeps black with no fill; 100.5 and 117 take red and
    // bold; rows 79 and 80 match both, and only the green fill, placed first, applies.
    EXPECT_EQ(seen.looks["1.500000"], (Look{engine::kBlack, engine::kNoColor, false}));
    EXPECT_EQ(seen.looks["100.500000"], (Look{0x0000FF, engine::kNoColor, true}));
    EXPECT_EQ(seen.looks["117.000000"], (Look{0x0000FF, engine::kNoColor, true}));
    EXPECT_EQ(seen.looks["118.500000"], (Look{engine::kBlack, 0x00FF00, false}));
    EXPECT_EQ(seen.looks["120.000000"], (Look{engine::kBlack, 0x00FF00, false}));
    // What the save event stored reads back with the one condition left.
    ASSERT_FALSE(saved.empty());
    const auto back = engine::template_from_stream(saved);
    // Band 1's objects[1] is ItemResult.
    EXPECT_EQ(back.pages.at(0).bands.at(1).objects.at(1).as<TextObject>().conditions, (std::vector<TextCondition>{green}));
}

TEST_F(ReportWindows, DesignerResizesByTheCornerHandleAndBandsByTheirEdge) {
    double w = 0, h = 0, band_height = 0;
    HookGuard hook([&](const gui::ShownWindow& win) {
        if (win.kind != "designer") return gui::close_window(win.window);
        auto* d = win.designer;
        ASSERT_TRUE(d->select_object("Title"));
        // Pixels per mm at the designer's zoom turn mm offsets into pixel moves.
        const double mm = d->pixels_per_mm();
        GdkRectangle r = d->object_rect_px(*d->selected_object());
        // Bottom-right handle: 5 mm wider, 2 mm taller.
        send_mouse(d->canvas(), GDK_BUTTON_PRESS, r.x + r.width, r.y + r.height);
        send_mouse(d->canvas(), GDK_MOTION_NOTIFY, r.x + r.width + 5 * mm, r.y + r.height + 2 * mm);
        send_mouse(d->canvas(), GDK_BUTTON_RELEASE, r.x + r.width + 5 * mm, r.y + r.height + 2 * mm);
        w = d->selected_object()->w;
        h = d->selected_object()->h;
        // The header band's lower edge (20 mm below its top), taken in the
        // band-name column left of the page, moved down 4 mm.
        const double edge_y = r.y - 5 * mm + 20 * mm;  // Title sits 5 mm into the band
        // A further 30 px puts the press in the band-name column left of the page.
        const double gutter_x = r.x - 20 * mm - 30;      // Title is 10 mm right of the 10 mm margin
        send_mouse(d->canvas(), GDK_BUTTON_PRESS, gutter_x, edge_y);
        send_mouse(d->canvas(), GDK_MOTION_NOTIFY, gutter_x, edge_y + 4 * mm);
        send_mouse(d->canvas(), GDK_BUTTON_RELEASE, gutter_x, edge_y + 4 * mm);
        band_height = d->templ().pages[0].bands[0].height;
        d->save(false);
        gui::close_window(win.window);
    });
    report_.on_designer_save = [](bool, bool&) {};
    report_.design();
    EXPECT_NEAR(w, 85, 0.11);
    EXPECT_NEAR(h, 10, 0.11);
    // The header's height becomes 20 + 4 = 24.
    EXPECT_NEAR(band_height, 24, 0.11);
}

TEST_F(ReportWindows, AboutDialogLeftOpenClosesWithTheDesigner) {
    bool about_destroyed = false;
    report_.on_designer_about = [] { gui::show_about_advc("2017-04-26"); };
    GtkWindow* designer = nullptr;
    HookGuard hook([&](const gui::ShownWindow& win) {
        if (win.kind == "designer") {
            designer = win.window;
            EXPECT_TRUE(gui::click_button(win.window, "about"));
        } else if (win.kind == "about_advc") {
            // The unary + turns the captureless lambda into the plain function pointer G_CALLBACK
            // takes; it sets the flag when the about window is destroyed.
            g_signal_connect(win.window, "destroy",
                             G_CALLBACK(+[](GtkWidget*, gpointer f) { *static_cast<bool*>(f) = true; }),
                             &about_destroyed);
            gui::close_window(designer);  // the about dialog stays open
        } else {
            gui::close_window(win.window);
        }
    });
    report_.design();
    // Closing the designer destroyed the about window left open.
    EXPECT_TRUE(about_destroyed);
}

TEST_F(ReportWindows, PreviewOfAReportThatCannotBePreparedClosesAndReportsTheError) {
    // A field the dataset lacks makes preparing the report fail.
    report_.templ().pages[0].bands[1].objects[0].as<TextObject>().text = "[db_detail.\"没有这个字段\"]";
    std::vector<std::string> kinds;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        gui::close_window(win.window);
    });
    // show() passes the preparation Error on to its caller.
    EXPECT_THROW(report_.show(), Error);
    EXPECT_LE(kinds.size(), 1u);  // at most the preview itself, closed by the failure
}

TEST_F(ReportWindows, AFailedSaveIsShownAndTheDesignerStaysOpen) {
    // This handler throws, so the designer shows the error's text in a message window instead of
    // closing.
    report_.on_designer_save = [](bool, bool&) { throw Error("数据库写入失败"); };
    std::vector<std::string> kinds;
    std::string message;
    bool modified_after = false;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        if (win.kind == "designer") {
            win.designer->select_object("Title");
            win.designer->move_selection(1, 0);
            // The message window appears inside this click; its branch reads the text and answers
            // OKButton.
            EXPECT_TRUE(gui::click_button(win.window, "save"));
            modified_after = win.designer->modified();
            // With a handler that does nothing, the second save succeeds.
            report_.on_designer_save = [](bool, bool&) {};
            EXPECT_TRUE(gui::click_button(win.window, "save"));
            gui::close_window(win.window);
        } else if (win.kind == "message") {
            gchar* t = nullptr;
            g_object_get(win.window, "text", &t, nullptr);
            message = t ? t : "";
            g_free(t);
            gui::click_button(win.window, "OKButton");
        } else {
            gui::close_window(win.window);
        }
    });
    report_.design();
    // The window list holds no confirm window.
    EXPECT_EQ(kinds, (std::vector<std::string>{"designer", "message"}));
    EXPECT_EQ(message, "数据库写入失败");
    EXPECT_TRUE(modified_after);
}
