// The designer's editing without a window: selection, hit-testing, drags,
// moves and resizes, adding and deleting objects of every tool of every
// registered kind, properties from the kinds' descriptors, undo and redo;
// and the canvas's drawing of each kind, which must equal what prints.
#include <gtest/gtest.h>

#include "engine/layout.h"
#include "engine/objects/barcode.h"
#include "engine/objects/object_kind.h"
#include "engine/objects/picture.h"
#include "engine/objects/text.h"
#include "engine/template_stream.h"
#include "engine/text_measure.h"
#include "gui/template_editor.h"
#include "platform/error.h"

using namespace tarvex;
using engine::BandKind;
using engine::PropertyValue;
using engine::Template;
using engine::TemplateObject;
using engine::TextObject;
using gui::TemplateEditor;

namespace {

// A 1 x 1 PNG.
const data::Blob kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                         0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                         0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                         0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                         0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Flattens the tools of all registered object kinds, in registry order, into pointers into each
// kind's own tools list, so a test can run once per tool.
std::vector<const engine::DesignerTool*> every_tool() {
    std::vector<const engine::DesignerTool*> tools;
    for (const engine::ObjectKind* kind : engine::object_kinds())
        for (const auto& tool : kind->tools) tools.push_back(&tool);
    return tools;
}

// A page with a title band of two texts and a data band of a line; margins 10 mm.
Template two_bands() {
    Template t = Template::make_new();
    engine::Band title;
    title.kind = BandKind::ReportTitle;
    title.name = "title";
    title.height = 20;
    // Heading sits at band x 10 and Under at x 15, both 40 mm wide at y 5, so they overlap from
    // band x 15 to 50; the hit tests below rely on that overlap.
    for (const auto& [name, x] : {std::pair{"Heading", 10.0}, std::pair{"Under", 15.0}}) {
        TemplateObject o = engine::make_object("text");
        o.name = name;
        o.x = x;
        o.y = 5;
        o.w = 40;
        o.h = 8;
        title.objects.push_back(o);
    }
    engine::Band data;
    data.kind = BandKind::MasterData;
    data.name = "rows";
    data.height = 6;
    TemplateObject line = engine::make_object("line");
    line.name = "rule";
    line.w = 100;
    // Only the width is set; the line keeps the default position and height that make_object gives
    // it.
    data.objects.push_back(line);
    t.pages[0].bands = {title, data};
    return t;
}

TEST(TemplateEditor, AddsAndDeletesAnObjectOfEveryToolOfEveryKind) {
    // Each tool gets a fresh template, so names count from 1 and the undo history holds only this
    // tool's steps.
    for (const engine::DesignerTool* tool : every_tool()) {
        SCOPED_TRACE(tool->id);
        Template t = Template::make_new();
        TemplateEditor e(t);
        TemplateObject& first = e.add_object(tool->id);
        // An empty page gets a data band first: two steps.
        ASSERT_EQ(t.pages[0].bands.size(), 1u);
        EXPECT_EQ(t.pages[0].bands[0].kind, BandKind::MasterData);
        EXPECT_EQ(first.name, tool->name_base + "1");
        EXPECT_EQ(first.w, tool->w);
        EXPECT_EQ(first.h, tool->h);
        // The second object goes beside the first with a 2 mm gap or below it with a 1 mm gap, and
        // the band must be tall enough to contain it.
        TemplateObject& second = e.add_object(tool->id);
        EXPECT_EQ(second.name, tool->name_base + "2");
        EXPECT_EQ(e.selected_object(), &t.pages[0].bands[0].objects[1]);
        const auto& placed = t.pages[0].bands[0].objects;
        EXPECT_TRUE(placed[1].x == placed[0].x + placed[0].w + 2 || placed[1].y == placed[0].y + placed[0].h + 1);
        EXPECT_GE(t.pages[0].bands[0].height, placed[1].y + placed[1].h);
        // Deleting clears the selection, which reports object index -1.
        ASSERT_TRUE(e.delete_selection());
        EXPECT_EQ(t.pages[0].bands[0].objects.size(), 1u);
        EXPECT_EQ(e.selection().object, -1);
        ASSERT_TRUE(e.undo());
        ASSERT_EQ(t.pages[0].bands[0].objects.size(), 2u);
        EXPECT_EQ(t.pages[0].bands[0].objects[1].name, tool->name_base + "2");
        ASSERT_TRUE(e.redo());
        EXPECT_EQ(t.pages[0].bands[0].objects.size(), 1u);
        // After the redo the history holds all four steps again, so exactly four undos empty the
        // page and none is left.
        for (int steps = 0; steps < 4; ++steps) EXPECT_TRUE(e.undo());  // the delete, second, first, the band
        EXPECT_TRUE(t.pages[0].bands.empty());
        EXPECT_FALSE(e.can_undo());
    }
    Template t = Template::make_new();
    // An unknown tool id throws instead of adding an object.
    EXPECT_THROW(TemplateEditor(t).add_object("no such tool"), Error);
}

TEST(TemplateEditor, SelectMoveResizeUndoRedo) {
    Template t = two_bands();
    // A copy of the page with one object renamed shows that selecting by name searches every page,
    // not only the shown one.
    t.pages.push_back(t.pages[0]);
    t.pages[1].bands[0].objects[0].name = "OnPageTwo";
    // This JSON dump, taken before any edit, is compared at the end to show that undoing every
    // step restores the whole template.
    const std::string original = engine::template_to_json(t);
    TemplateEditor e(t);
    ASSERT_TRUE(e.select_object("onpagetwo"));  // letter case ignored; its page shown
    EXPECT_EQ(e.page(), 1);
    EXPECT_FALSE(e.select_object("nowhere"));
    ASSERT_TRUE(e.select_object("HEADING"));
    EXPECT_EQ(e.page(), 0);
    EXPECT_FALSE(e.modified());

    // x 10 + 1.26 = 11.26 rounds to 11.3; y 5 - 0.04 = 4.96 rounds to 5.
    e.move_selection(1.26, -0.04);  // to 0.1 mm
    EXPECT_DOUBLE_EQ(e.selected_object()->x, 11.3);
    EXPECT_DOUBLE_EQ(e.selected_object()->y, 5);
    e.resize_selection(-100, 2);  // never below the kind's smallest size
    // Width 40 - 100 stops at the floor of 1; height 8 + 2 gives 10.
    EXPECT_DOUBLE_EQ(e.selected_object()->w, 1);
    EXPECT_DOUBLE_EQ(e.selected_object()->h, 10);
    EXPECT_TRUE(e.modified());
    // mark_saved clears the modified flag but keeps the undo history, which the undos below still
    // use.
    e.mark_saved();
    EXPECT_FALSE(e.modified());

    ASSERT_TRUE(e.select_object("rule"));
    e.resize_selection(0, -5);  // a line may be flat
    EXPECT_DOUBLE_EQ(e.selected_object()->h, 0);

    // Three steps exist: the move, the Heading resize and the line resize; two undos take back the
    // last two and leave the move.
    ASSERT_TRUE(e.undo());
    ASSERT_TRUE(e.undo());
    ASSERT_TRUE(e.select_object("Heading"));
    EXPECT_DOUBLE_EQ(e.selected_object()->w, 40);
    ASSERT_TRUE(e.redo());
    // Redo reapplies the Heading resize, width 1 again.
    EXPECT_DOUBLE_EQ(t.pages[0].bands[0].objects[0].w, 1);
    EXPECT_TRUE(e.can_redo());
    e.move_selection(0, 1);  // a new step: nothing left to redo
    EXPECT_FALSE(e.can_redo());
    EXPECT_FALSE(e.redo());
    // Undo returns false once the history is empty, ending the loop; the template must then match
    // its dump from before any edit.
    while (e.undo()) {
    }
    EXPECT_EQ(engine::template_to_json(t), original);
}

TEST(TemplateEditor, HitTestingFindsHandlesObjectsAndBands) {
    Template t = two_bands();
    TemplateEditor e(t);
    using Target = TemplateEditor::Target;
    // A point within tol mm of a handle or band edge counts as on it.
    const double tol = 0.5;
    // Heading spans x 20..60, y 15..23 on the page (margins 10 mm); Under 25..65.
    auto hit = e.hit(22, 18, tol);
    EXPECT_EQ(hit.target, Target::Object);
    EXPECT_EQ(hit.object, 0);
    // Both objects contain x 30 here; object 1 is drawn after object 0 and so wins.
    hit = e.hit(30, 18, tol);  // where both lie: the one drawn last
    EXPECT_EQ(hit.object, 1);
    EXPECT_EQ(hit.target, Target::Object);
    EXPECT_STREQ(TemplateEditor::cursor_name(hit), "move");
    // Selecting band 0, object 0 gives Heading the handles tested next.
    e.select({0, 0});
    // (60.2, 23.3) lies within 0.5 mm of Heading's corner at (60, 23).
    hit = e.hit(60.2, 23.3, tol);  // bottom-right handle of the selected object
    EXPECT_EQ(hit.target, Target::Handle);
    EXPECT_EQ(hit.handle, 8);
    EXPECT_STREQ(TemplateEditor::cursor_name(hit), "nwse-resize");
    // (40, 15) is the middle of Heading's top edge, 20 to 60 at y 15.
    EXPECT_EQ(e.hit(40, 15, tol).handle, 1);
    hit = e.hit(150, 30, tol);  // the title band's lower edge (10 + 20 mm)
    EXPECT_EQ(hit.target, Target::BandEdge);
    EXPECT_EQ(hit.band, 0);
    EXPECT_STREQ(TemplateEditor::cursor_name(hit), "ns-resize");
    // y 33 lies inside the data band, which spans page y 30 to 36.
    hit = e.hit(150, 33, tol);
    EXPECT_EQ(hit.target, Target::Band);
    EXPECT_EQ(hit.band, 1);
    // Below both bands nothing is hit.
    EXPECT_EQ(e.hit(150, 200, tol).target, Target::None);
}

TEST(TemplateEditor, DragsMoveResizeAndSetBandHeightsAsOneStep) {
    Template t = two_bands();
    TemplateEditor e(t);
    // A press on an object selects it and starts a drag from that point.
    e.press(22, 18, 0.5);
    EXPECT_EQ(e.selection(), (TemplateEditor::Selection{0, 0}));
    EXPECT_FALSE(e.drag_to(22.02, 18));  // less than 0.1 mm: nothing yet
    // Once the pointer is 0.1 mm or more away from the press, each drag_to moves the object and
    // reports true.
    EXPECT_TRUE(e.drag_to(25, 19));
    EXPECT_TRUE(e.drag_to(32.04, 21));
    EXPECT_TRUE(e.release());
    // The drag totals (10.04, 3) mm: x 10 + 10.04 rounds to 20 and y 5 + 3 = 8; press, drags and
    // release form a single undo step.
    EXPECT_DOUBLE_EQ(t.pages[0].bands[0].objects[0].x, 20);
    EXPECT_DOUBLE_EQ(t.pages[0].bands[0].objects[0].y, 8);
    // Heading now spans 30..70 x 18..26: its top-left handle makes it 5 mm larger.
    e.press(30, 18, 0.5);
    EXPECT_TRUE(e.drag_to(25, 13));
    EXPECT_TRUE(e.release());
    const auto& o = t.pages[0].bands[0].objects[0];
    // The top-left handle dragged by (-5, -5) moves x 20 to 15 and y 8 to 3 while growing w 40 to
    // 45 and h 8 to 13.
    EXPECT_DOUBLE_EQ(o.x, 15);
    EXPECT_DOUBLE_EQ(o.w, 45);
    EXPECT_DOUBLE_EQ(o.h, 13);
    // The title band's lower edge lies at page y 10 + 20 = 30.
    e.press(150, 30, 0.5);  // the band's lower edge
    EXPECT_TRUE(e.drag_to(150, 34));
    EXPECT_TRUE(e.release());
    // Dragging the edge 4 mm down gives 20 + 4 = 24.
    EXPECT_DOUBLE_EQ(t.pages[0].bands[0].height, 24);
    // A press on empty page clears the selection; its drag and release change nothing and add no
    // step.
    e.press(150, 200, 0.5);
    EXPECT_FALSE(e.drag_to(160, 210));
    EXPECT_FALSE(e.release());
    EXPECT_EQ(e.selection(), TemplateEditor::Selection{});
    // Three undos take back the band height, the resize and the move, one per drag, and nothing
    // more is left.
    ASSERT_TRUE(e.undo());
    ASSERT_TRUE(e.undo());
    ASSERT_TRUE(e.undo());
    EXPECT_FALSE(e.can_undo());
    EXPECT_EQ(engine::template_to_json(t), engine::template_to_json(two_bands()));
}

// Collects property names in the order the panel lists them.
std::vector<std::string> names(const std::vector<gui::EditorProperty>& props) {
    std::vector<std::string> out;
    for (const auto& p : props) out.push_back(p.info.name);
    return out;
}

TEST(TemplateEditor, PropertiesOfTheSelectionComeFromItsKindBandOrPage) {
    Template t = two_bands();
    TemplateEditor e(t);
    // With nothing selected the panel shows the page's own properties under this heading.
    EXPECT_EQ(e.properties_heading(), "页面");
    EXPECT_EQ(names(e.properties()).front(), "document_name");
    // Setting the paper width by hand changes the page's paper code to the one checked.
    e.set_property("paper_width", 100.0);
    EXPECT_EQ(t.pages[0].paper_code, 256);
    // A string outside the orientation's choices throws and leaves the orientation as it was.
    EXPECT_THROW(e.set_property("orientation", std::string("sideways")), Error);
    EXPECT_EQ(t.pages[0].orientation, engine::Orientation::Portrait);

    e.select_band(1);
    EXPECT_EQ(e.properties_heading(), "栏: 主数据");
    // A band's kind is set by its text id.
    e.set_property("band_kind", std::string("detail_data"));
    EXPECT_EQ(t.pages[0].bands[1].kind, BandKind::DetailData);

    ASSERT_TRUE(e.select_object("Heading"));
    // The panel must list exactly the kind's properties marked in_panel, in the kind's own order.
    std::vector<std::string> expected;
    for (const auto& p : e.selected_object()->kind().properties)
        if (p.in_panel) expected.push_back(p.name);
    EXPECT_EQ(names(e.properties()), expected);
    // Typing into one property is one step; another property is another.
    e.set_property("text", std::string("血"));
    e.set_property("text", std::string("血常规"));
    e.set_property("font.size", 16.0);
    EXPECT_EQ(e.selected_object()->as<TextObject>().text, "血常规");
    EXPECT_THROW(e.set_property("font.size", 5000.0), Error);  // refused: nothing changes, no step
    EXPECT_THROW(e.set_property("no.such", 1.0), Error);
    EXPECT_DOUBLE_EQ(e.selected_object()->as<TextObject>().font.size, 16);
    // The first undo reverts only the font size, to the 9 of a new text object; the text keeps
    // both typed values as one step, so the second undo empties it.
    ASSERT_TRUE(e.undo());
    EXPECT_DOUBLE_EQ(e.selected_object()->as<TextObject>().font.size, 9);
    EXPECT_EQ(e.selected_object()->as<TextObject>().text, "血常规");
    ASSERT_TRUE(e.undo());
    EXPECT_EQ(e.selected_object()->as<TextObject>().text, "");
}

TEST(TemplateEditor, ConditionsOfATextObject) {
    Template t = two_bands();
    TemplateEditor e(t);
    ASSERT_TRUE(e.select_object("Heading"));
    // Each call appends a condition to the selected text object's list.
    e.add_condition();
    e.add_condition();
    auto& list = e.selected_object()->as<TextObject>().conditions;
    // The expressions are written straight into the list to tell the two conditions apart.
    list[0].expression = "a";
    list[1].expression = "b";
    // Raising index 1 swaps it with index 0, so "b" comes first.
    e.raise_condition(1);
    EXPECT_EQ(e.selected_object()->as<TextObject>().conditions[0].expression, "b");
    // Removing index 0 drops "b", leaving "a" alone.
    e.remove_condition(0);
    ASSERT_EQ(e.selected_object()->as<TextObject>().conditions.size(), 1u);
    EXPECT_EQ(e.selected_object()->as<TextObject>().conditions[0].expression, "a");
    ASSERT_TRUE(e.select_object("rule"));
    e.add_condition();  // a line has none: nothing happens
    EXPECT_EQ(e.selected_object()->kind_name(), "line");
}

// An item as the golden dumps write it, with what they leave out.
std::string describe(const engine::Item& item) {
    // The dump works on a whole prepared report, so the item is wrapped in a one-page report of
    // its own.
    engine::PreparedReport one;
    one.pages.emplace_back();
    one.pages[0].items.push_back(item);
    std::string out = engine::dump_display_list(one);
    // Appends what the dump leaves out for each item type: fonts and padding of text, font, colour
    // and module bits of barcodes, and image bytes; other types add nothing.
    std::visit(
        [&](const auto& it) {
            using T = std::decay_t<decltype(it)>;
            auto font = [&](const engine::Font& f) {
                out += " font=" + f.family + "/" + std::to_string(f.size) + "/" + std::to_string(f.bold) +
                       std::to_string(f.italic) + std::to_string(f.underline) + std::to_string(f.strikeout) + "/" +
                       std::to_string(f.color);
            };
            if constexpr (std::is_same_v<T, engine::BarcodeItem>) {
                font(it.font);
                out += " color=" + std::to_string(it.color);
                // One character per module, '1' for a set one, so barcodes compare bar by bar.
                for (auto m : it.modules) out += m ? '1' : '0';
            } else if constexpr (std::is_same_v<T, engine::ImageItem>) {
                // The image bytes are appended as raw characters, so two images match only byte
                // for byte.
                if (it.image) out += " bytes=" + std::string(it.image->bytes.begin(), it.image->bytes.end());
            } else if constexpr (std::is_same_v<T, engine::TextItem>) {
                font(it.font);
                out += " padding=" + std::to_string(it.padding);
            }
        },
        item);
    return out;
}

std::vector<std::string> describe(const engine::Page& page) {
    std::vector<std::string> out;
    for (const auto& item : page.items) out.push_back(describe(item));
    return out;
}

// The canvas draws each kind with the kind's own drawing: for an object
// whose values are all written out (no expressions), what the designer shows
// is what the report prints, item for item. Every colour and switch of the
// object is turned from its default, so a look the designer leaves out shows.
TEST(TemplateEditor, TheDesignerShowsWhatPrints) {
    for (const engine::ObjectKind* kind : engine::object_kinds())
        for (const auto& tool : kind->tools) {
            SCOPED_TRACE(tool.id);
            // Each object is built from its kind, sized as its tool sizes it, then finished by the
            // tool's setup hook when the tool has one.
            TemplateObject o(kind->make());
            o.name = "o";
            o.x = 12.5;
            o.y = 3;
            o.w = tool.w;
            o.h = tool.h;
            if (tool.setup) tool.setup(o);
            // Every colour property gets the same non-default colour and every bool is flipped, so
            // a property the canvas ignores would make the two sides differ.
            for (const auto& p : kind->properties) {
                if (p.type == engine::PropertyType::Colour) p.set(o, engine::Color(0x123456));
                if (p.type == engine::PropertyType::Bool) p.set(o, !std::get<bool>(p.get(o)));
            }
            // Literal values of their own where a tool's default would do
            // for a sample too.
            if (auto* picture = o.get_if<engine::PictureObject>()) picture->bytes = kPng;
            if (auto* barcode = o.get_if<engine::BarcodeObject>()) barcode->data = "2612010001";
            Template t = Template::make_new();
            engine::Band band;
            band.kind = BandKind::ReportTitle;
            band.height = 40;
            band.objects.push_back(o);
            t.pages[0].bands.push_back(band);

            // Only the template is given and no datasets, which is why every value in the object
            // must be literal.
            engine::LayoutInput in;
            in.templ = &t;
            const engine::PreparedReport printed = engine::layout_report(in, engine::default_text_measurer());
            ASSERT_EQ(printed.pages.size(), 1u);
            EXPECT_FALSE(printed.pages[0].items.empty());
            TemplateEditor e(t);
            // The designer's display must match page 0 of the laid-out report, item for item, in
            // describe's wording.
            EXPECT_EQ(describe(e.display()), describe(printed.pages[0]));
        }
}

// What the designer shows where the report fills in values.
TEST(TemplateEditor, TheDesignerShowsExpressionsAsWritten) {
    Template t = Template::make_new();
    TemplateEditor e(t);
    // add_object on an empty page first adds a data band and returns the new object for editing.
    e.add_object("text").as<TextObject>().text = "姓名:[db_pat.\"姓名\"]";
    e.add_object("barcode").as<engine::BarcodeObject>().data = "[db_pat.\"条码号\"]";
    auto& picture = e.add_object("picture").as<engine::PictureObject>();
    // The picture takes its image from a dataset field, so the designer has no bytes to draw.
    picture.source = engine::PictureSource::Field;
    picture.dataset = "sign_testman";
    picture.field = "签名";
    const engine::Page page = e.display();
    std::vector<std::string> texts;
    for (const auto& item : page.items) {
        // Text and barcode items are collected in drawing order; the field picture appears as a
        // text item naming its dataset and field.
        if (auto text = std::get_if<engine::TextItem>(&item)) texts.push_back(text->text);
        if (auto bars = std::get_if<engine::BarcodeItem>(&item)) texts.push_back("bars:" + bars->human_text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"姓名:[db_pat.\"姓名\"]", "bars:[db_pat.\"条码号\"]",
                                               "[图片 sign_testman.签名]"}));
}

}  // namespace

TEST(TemplateEditor, EditsTheDialogAndUndoesEachStep) {
    using engine::ControlKind;
    Template t = Template::make_new();
    TemplateEditor editor(t);
    // No dialog exists until the first control is added.
    EXPECT_EQ(editor.dialog(), nullptr);
    // add_control returns the new control's index; the first call also creates the dialog.
    EXPECT_EQ(editor.add_control(ControlKind::Edit), 0u);
    EXPECT_EQ(editor.add_control(ControlKind::Edit), 1u);
    ASSERT_EQ(t.dialogs.size(), 1u);
    EXPECT_EQ(t.dialogs[0].controls[0].name, "Edit1");
    EXPECT_EQ(t.dialogs[0].controls[1].name, "Edit2");

    engine::DialogControl c = t.dialogs[0].controls[1];
    c.name = "edit1";  // a variable's name is one control's
    // Control names compare without letter case, so edit1 clashes with control 0's Edit1 and the
    // change throws.
    EXPECT_THROW(editor.set_control(1, c), Error);
    c.name = "开始日期";
    c.kind = ControlKind::Date;
    c.value = "2026-04-31";
    // A value the date control refuses throws too, and nothing of the change is kept.
    EXPECT_THROW(editor.set_control(1, c), Error);
    EXPECT_EQ(t.dialogs[0].controls[1].name, "Edit2") << "a refused change leaves the control";
    c.value = "2026-04-30";
    editor.set_control(1, c);
    EXPECT_EQ(t.dialogs[0].controls[1], c);
    // Index 5 is past the two controls and throws.
    EXPECT_THROW(editor.set_control(5, c), Error);

    // Removing index 0 twice drops Edit1, then the edited control that moved to index 0.
    EXPECT_TRUE(editor.remove_control(0));
    EXPECT_TRUE(editor.remove_control(0));
    EXPECT_TRUE(t.dialogs.empty()) << "the dialog goes with its last control";
    // With no controls left there is nothing to remove.
    EXPECT_FALSE(editor.remove_control(0));
    // Refused set_control calls recorded no step, so the undos take back the second removal, the
    // first one (the edited control back at index 1), then the edit.
    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(t.dialogs.at(0).controls.at(1), c);
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(t.dialogs.at(0).controls.at(1).name, "Edit2");
}
