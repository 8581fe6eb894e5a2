#pragma once
// Object kinds: what the engine and the designer know about one kind of
// template object lives with the kind, in src/engine/objects/<kind>.{h,cpp}:
// its fields and how they read, check and write in the template document,
// what it draws in a box (one function for the printed page and the
// designer's canvas), its property descriptors (the designer's property
// panel, Report::set_object_property), its schema fragment and its section
// of the format page. The registry (registry.cpp) lists every kind; the
// stream, the layout, the designer and the documentation tool go through it
// and switch on no kind of their own. README.md in this folder says how a
// kind is added.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/value.h"
#include "engine/display_list.h"
#include "engine/template.h"

namespace tarvex::engine {

class FieldReader;  // a kind's keys of the template document (field_io.h)
class FieldWriter;
class TextMeasurer;
struct ObjectKind;

// --- what a kind's object prints ---------------------------------------------

//! One print of an object: made by ObjectBody::print on the row and page the
//! object prints on, with every value it shows already taken from the
//! context, then measured, drawn and, where a page ends inside it, split.
//! Its methods never call the context again: the layout may call them after
//! the row has moved on, and more than once.
class ObjectPrint {
public:
    virtual ~ObjectPrint() = default;

    //! Height in points the object needs in `box` (its design box as placed,
    //! in points on the page). The layout grows the box to it, never shrinks
    //! it; a band that stretches grows with it, and objects below move down.
    //! Default: the box's own height (no stretching).
    virtual double height(const Rect& box) { return box.h; }

    //! True when a box reaching below the bottom of a band that does not
    //! stretch is cut at that bottom (text, whose lines would otherwise print
    //! over the next band). Default: drawn whole.
    virtual bool cut_at_band() const { return false; }

    //! The display items of the object in `box`, appended in drawing order.
    virtual void draw(const Rect& box, std::vector<Item>& out) = 0;

    //! The two parts of an object that a page end crosses.
    struct Split {
        std::vector<Item> head;              //!< drawn on this page, inside `box` above the end
        std::unique_ptr<ObjectPrint> rest;   //!< continues at the top of the next page; null: nothing left
        double rest_height = 0;              //!< points the rest takes there
    };
    //! A page ends `room` points below the top of `box`. A kind that breaks
    //! between its own break points (lines of text, rows of a grid with the
    //! header rows repeated in the rest) answers the parts; nullopt lets the
    //! layout divide the drawn items (text items between lines, frames and
    //! lines continued, pictures and barcodes cut). `page` is the height of
    //! a whole page: a rest taller than that is split again on the next
    //! page, so its rest_height need only be exact up to `page` (any height
    //! above it will do), and a long text need not be measured to its end
    //! on every page. Default: nullopt.
    virtual std::optional<Split> split(const Rect& box, double room, double page) {
        (void)box;
        (void)room;
        (void)page;
        return std::nullopt;
    }

    //! Points below the top of `box` where the object wants the page to end
    //! although more of it would fit there: a cross-tab wider than the page
    //! ends the page after its first column set, whose rest (split at this
    //! point) starts the next page with the next set. Only data bands and
    //! report summaries honour it. Default: nullopt.
    virtual std::optional<double> page_end(const Rect& box) {
        (void)box;
        return std::nullopt;
    }
};

//! How a picture is drawn: the size of its box in points and whether it is
//! scaled to the box (false: 96 dots per inch from the box's corner).
struct PictureUse {
    double w = 0, h = 0;
    bool stretch = true;
};

//! What an object sees while ObjectBody::print runs. The layout answers with
//! the current row's values; the designer answers with the template as
//! written, so the one drawing function shows on the canvas what prints.
class DrawContext {
public:
    virtual ~DrawContext() = default;

    //! True in the designer: nothing is evaluated, texts come back as written.
    virtual bool designing() const = 0;

    //! A text with expressions in square brackets ("姓名:[db_pat."姓名"]"):
    //! each replaced by its value's text (designer: the text as written).
    //! Throws Error for an expression that cannot be read or evaluated.
    virtual std::string text(const std::string& with_brackets) = 0;
    //! The value of one expression (no brackets), as text objects see names
    //! (report variables, a dataset's field as its display text, PAGE#...).
    //! nullopt in the designer. Throws Error like text().
    virtual std::optional<data::Value> value(const std::string& expression) = 0;
    //! Whether a condition holds (value_truth of its value); false in the
    //! designer, so objects show their own look there.
    virtual bool holds(const std::string& expression) = 0;
    //! The stored value (not the display text) of a field on its dataset's
    //! current row: numbers stay numbers. nullopt when the dataset takes no
    //! part in the report (and in the designer); null when it has no row.
    //! Throws Error when the dataset has no such field.
    virtual std::optional<data::Value> field_value(const std::string& dataset, const std::string& field) = 0;

    //! Runs `row` once for each row of a report dataset, in order, with that
    //! row current for text(), value() and field_value(); afterwards the
    //! dataset is back on the row it was on, so the band printing the object
    //! goes on where it was. False (and `row` never runs) when the dataset
    //! takes no part in the report, and in the designer. `row` may stop the
    //! walk by returning false.
    virtual bool for_each_row(const std::string& dataset, const std::function<bool()>& row) = 0;

    //! Pictures, shared between the pages of the report, each decoded once
    //! (into the outputs' cache) for the size `use` draws it at. Each answers
    //! nullptr when there is no picture to draw: no bytes (an empty field, a
    //! missing file, a file of the job's picture folder the job did not
    //! write) or bytes that are no picture that can be read. The layout
    //! records a PictureNotice for the job's log of a picture left out with
    //! bytes, and of a PNG or BMP read in full to be drawn much smaller. The
    //! designer answers nullptr for field and file. `owner` keys the
    //! embedded picture of one object for the whole report.
    virtual std::shared_ptr<const ImageData> embedded_picture(const void* owner, const data::Blob& bytes,
                                                              const std::string& key, const PictureUse& use) = 0;
    virtual std::shared_ptr<const ImageData> field_picture(const std::string& dataset, const std::string& field,
                                                           const PictureUse& use) = 0;
    virtual std::shared_ptr<const ImageData> file_picture(const std::string& path_expression,
                                                          const PictureUse& use) = 0;

    //! Text sizes, with the line breaking of the printed page.
    virtual TextMeasurer& measurer() = 0;

    //! A line for the report's log: the job writes it to the print log (a
    //! value that is no number where a number belongs, rows skipped). The
    //! layout adds the object's name. The designer drops it.
    virtual void note(const std::string& text) = 0;
};

// --- an object's own fields -------------------------------------------------

//! An expression an object holds, as written: the layout looks for
//! TOTALPAGES in them to choose how the page count reaches the pages.
struct ExpressionUse {
    std::string text;
    //! A text with [expressions] in it; else the text is one bare expression.
    bool bracketed = false;
    //! The text prints as the text of one TextItem, so a bare [TOTALPAGES]
    //! in it can be filled in after a single pass.
    bool total_deferrable = false;
};

//! The fields of one kind of object (a text's text and font, a line's
//! width): everything an object holds beyond its name and box. A kind
//! derives from ObjectBodyOf<itself>.
class ObjectBody {
public:
    virtual ~ObjectBody() = default;
    virtual const ObjectKind& kind() const = 0;
    virtual std::unique_ptr<ObjectBody> clone() const = 0;
    virtual bool equals(const ObjectBody& other) const = 0;

    //! Reads the kind's keys of the object's document (absent keys keep the
    //! defaults) and checks them. Throws Error("bad template: <place>: ...").
    virtual void read(const FieldReader& in) = 0;
    //! Writes the kind's keys; what it writes, read() reads back equal.
    virtual void write(FieldWriter& out) const = 0;

    //! The expressions the object holds. Default: none.
    virtual void expressions(std::vector<ExpressionUse>& out) const { (void)out; }

    //! Takes what the object shows from the context (values, conditions,
    //! pictures, encoded symbols) and answers its print. Throws Error when an
    //! expression cannot be evaluated or a value cannot be drawn (the layout
    //! names the object).
    virtual std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const = 0;
};

//! clone() and equals() of a kind from its copy constructor and operator==.
template <class Kind>
class ObjectBodyOf : public ObjectBody {
public:
    std::unique_ptr<ObjectBody> clone() const override {
        return std::make_unique<Kind>(static_cast<const Kind&>(*this));
    }
    bool equals(const ObjectBody& other) const override;
};

// --- property descriptors ---------------------------------------------------

enum class PropertyType {
    Text,        //!< one line of text
    Template,    //!< text with [expressions], several lines (a text object's text)
    Expression,  //!< one expression without brackets
    Number,      //!< `min`..`max` in steps of `step`
    Colour,      //!< a Color; kNoColor allowed when `allow_none`
    Bool,
    Choice,      //!< one of `choices`, by word
    FontFamily,  //!< a family name; `choices` are suggestions
    Picture,     //!< picture file bytes (the designer loads a file)
    Dataset,     //!< a report dataset's name; the designer offers the report's datasets
    Conditions,  //!< a text object's conditional appearance (std::vector<TextCondition>)
};

//! A property's value. Text, Template, Expression, Choice and FontFamily
//! hold std::string; Number double; Colour Color; Bool bool; Picture
//! data::Blob; Conditions the list of conditions.
using PropertyValue = std::variant<bool, double, std::string, Color, data::Blob, std::vector<TextCondition>>;

struct PropertyChoice {
    std::string word;   //!< the value, as the template document writes it
    std::string label;  //!< as the designer shows it
};

//! What the designer's panel shows of a property: one editor per property,
//! in order.
struct PropertyInfo {
    //! "font.size": names the property for find_object_property and the
    //! editor's set_property, and its widget in the panel (dots become
    //! underscores: "font_size").
    std::string name;
    std::string label;  //!< "字号"
    PropertyType type = PropertyType::Text;
    double min = 0, max = 0, step = 1;    //!< Number
    bool allow_none = false;              //!< Colour: the panel offers transparency
    std::vector<PropertyChoice> choices;  //!< Choice, FontFamily
    //! The name Report::set_object_property knows it by ("font.color",
    //! "fillcolor"); empty: not settable from outside.
    std::string host_name;
    bool in_panel = true;  //!< false: kept for hosts only (a line's fill)
};

//! A property of a template object (or, in the designer, of a band or page).
template <class Target>
struct Property : PropertyInfo {
    std::function<PropertyValue(const Target&)> get;
    //! Throws Error for a value of the wrong type or out of range.
    std::function<void(Target&, const PropertyValue&)> set;
};
using ObjectProperty = Property<TemplateObject>;

// --- the kind itself --------------------------------------------------------

//! One entry of the designer's add menu: a kind may offer several (the
//! barcode kind offers Code 128 and QR).
struct DesignerTool {
    std::string id;         //!< "qr": the button "add_qr", TemplateEditor::add_object("qr")
    std::string label;      //!< "二维码"
    std::string name_base;  //!< new objects are named "QR1", "QR2", ...
    double w = 30, h = 10;  //!< mm
    //! What a new object of this tool holds beyond the kind's defaults.
    std::function<void(TemplateObject&)> setup;
};

struct ObjectKind {
    std::string name;   //!< the document's "kind": "text"
    std::string label;  //!< "文本"
    //! A body holding the format's defaults (what a missing key means).
    std::function<std::unique_ptr<ObjectBody>()> make;
    std::vector<DesignerTool> tools;
    //! Every property of the kind's objects, the common ones first
    //! (common_object_properties(): name, x, y, w, h), then the kind's own.
    std::vector<ObjectProperty> properties;
    //! The smallest width and height (mm) the designer's resizing leaves: a
    //! line may be flat.
    double min_size = 1.0;
    //! JSON Schema of the kind's keys: the "then" of the object's rule for
    //! this kind ({"properties": {...}, ...}); a "$defs" member is lifted
    //! into the schema's $defs. docs/template.schema.json is written from it.
    std::string schema;
    //! The kind's section of docs/template-format.md, Markdown beginning
    //! with "### <name>"; the page is written from it.
    std::string documentation;
};

//! Every kind, in the order of the designer's add menu (registry.cpp).
const std::vector<const ObjectKind*>& object_kinds();
//! The kind of the name; nullptr when none is.
const ObjectKind* find_object_kind(std::string_view name);
//! Why a kind name that templates from elsewhere carry is refused ("ole"),
//! or nullopt for a name nobody knows.
std::optional<std::string> refused_object_kind(std::string_view name);
//! A new object of the kind with the format's defaults. Throws Error for a
//! name no kind has.
TemplateObject make_object(std::string_view kind);
//! The property of the name; nullptr when the object's kind has none.
const ObjectProperty* find_object_property(const TemplateObject& object, std::string_view name);

//! True for the bytes of a PNG, JPEG or BMP file (what pictures draw).
bool is_picture_bytes(const data::Blob& bytes);

//! Frames compared side by side (the display list's Frame has no operator==).
bool same_frame(const Frame& a, const Frame& b);

//! print() then draw() in the object's box: what the designer shows.
void draw_object(const TemplateObject& object, DrawContext& context, const Rect& box, std::vector<Item>& out);

template <class Kind>
bool ObjectBodyOf<Kind>::equals(const ObjectBody& other) const {
    return other.kind().name == kind().name && static_cast<const Kind&>(*this) == static_cast<const Kind&>(other);
}

}  // namespace tarvex::engine
