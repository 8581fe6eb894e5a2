#pragma once
// Builders of property descriptors: a kind describes each member once, with
// an accessor that works on its const and non-const body
// (`[](auto& t) -> auto& { return t.font; }`), and gets the getter and a
// setter that checks the value's type and range.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/field_io.h"
#include "engine/objects/object_kind.h"
#include "platform/error.h"

namespace tarvex::engine {

//! The value as T; throws Error naming the property when it holds another type.
template <class T>
const T& property_as(const PropertyValue& value, const std::string& name) {
    if (auto v = std::get_if<T>(&value)) return *v;
    throw Error("property " + name + ": a value of another type is expected");
}

//! Throws Error when `value` lies outside min..max.
void check_property_range(const std::string& name, double value, double min, double max);
//! Throws Error for a colour beyond 0x00FFFFFF other than kNoColor.
void check_property_colour(const std::string& name, Color value);

//! Name, x, y, w, h: the first properties of every kind.
std::vector<ObjectProperty> common_object_properties();

//! The font names the designer offers (a template may name any other).
const std::vector<PropertyChoice>& font_family_choices();

//! A member holding a std::string (Text, Template, Expression, FontFamily)
//! or a data::Blob (Picture) or the conditions (Conditions), a double
//! (Number), a bool (Bool) or a Color (Colour), by its PropertyType.
template <class Kind, class Value, class Access>
ObjectProperty member_property(std::string name, std::string label, PropertyType type, Access access) {
    ObjectProperty p;
    p.name = std::move(name);
    p.label = std::move(label);
    p.type = type;
    p.get = [access](const TemplateObject& o) -> PropertyValue { return Value(access(o.as<Kind>())); };
    p.set = [access, n = p.name](TemplateObject& o, const PropertyValue& v) {
        access(o.as<Kind>()) = property_as<Value>(v, n);
    };
    return p;
}

template <class Kind, class Access>
ObjectProperty text_property(std::string name, std::string label, Access access,
                             PropertyType type = PropertyType::Text) {
    return member_property<Kind, std::string>(std::move(name), std::move(label), type, access);
}

template <class Kind, class Access>
ObjectProperty bool_property(std::string name, std::string label, Access access) {
    return member_property<Kind, bool>(std::move(name), std::move(label), PropertyType::Bool, access);
}

template <class Kind, class Access>
ObjectProperty number_property(std::string name, std::string label, double min, double max, double step,
                               Access access) {
    ObjectProperty p = member_property<Kind, double>(std::move(name), std::move(label), PropertyType::Number, access);
    p.min = min;
    p.max = max;
    p.step = step;
    p.set = [access, n = p.name, min, max](TemplateObject& o, const PropertyValue& v) {
        const double d = property_as<double>(v, n);
        check_property_range(n, d, min, max);
        access(o.as<Kind>()) = d;
    };
    return p;
}

//! A colour; `allow_none` offers transparency in the panel. The setter takes
//! any colour and kNoColor (hosts set either), nothing else.
template <class Kind, class Access>
ObjectProperty colour_property(std::string name, std::string label, bool allow_none, Access access) {
    ObjectProperty p = member_property<Kind, Color>(std::move(name), std::move(label), PropertyType::Colour, access);
    p.allow_none = allow_none;
    p.set = [access, n = p.name](TemplateObject& o, const PropertyValue& v) {
        const Color c = property_as<Color>(v, n);
        check_property_colour(n, c);
        access(o.as<Kind>()) = c;
    };
    return p;
}

//! An enum member, by the words of the document; `labels` as the panel
//! shows them, one per word.
template <class Kind, class E, std::size_t N, class Access>
ObjectProperty choice_property(std::string name, std::string label, const Word<E> (&words)[N],
                               std::vector<std::string> labels, Access access) {
    ObjectProperty p;
    p.name = std::move(name);
    p.label = std::move(label);
    p.type = PropertyType::Choice;
    for (std::size_t i = 0; i < N; ++i)
        p.choices.push_back({words[i].word, i < labels.size() ? labels[i] : words[i].word});
    p.get = [access, &words](const TemplateObject& o) -> PropertyValue {
        return std::string(word_of(words, access(o.as<Kind>())));
    };
    p.set = [access, &words, n = p.name](TemplateObject& o, const PropertyValue& v) {
        const std::string& word = property_as<std::string>(v, n);
        for (const auto& w : words)
            if (word == w.word) {
                access(o.as<Kind>()) = w.value;
                return;
            }
        throw Error("property " + n + ": unknown choice \"" + word + "\"");
    };
    return p;
}

//! `<prefix>.family`, `.size`, `.bold`, `.italic`, `.underline`,
//! `.strikeout`, `.color` of a Font member.
template <class Kind, class Access>
void add_font_properties(std::vector<ObjectProperty>& out, const std::string& prefix, Access access) {
    auto family = text_property<Kind>(prefix + ".family", "字体",
                                      [access](auto& k) -> auto& { return access(k).family; },
                                      PropertyType::FontFamily);
    family.choices = font_family_choices();
    out.push_back(std::move(family));
    out.push_back(number_property<Kind>(prefix + ".size", "字号", 0.5, 1000, 0.5,
                                        [access](auto& k) -> auto& { return access(k).size; }));
    out.push_back(bool_property<Kind>(prefix + ".bold", "粗体", [access](auto& k) -> auto& { return access(k).bold; }));
    out.push_back(
        bool_property<Kind>(prefix + ".italic", "斜体", [access](auto& k) -> auto& { return access(k).italic; }));
    out.push_back(bool_property<Kind>(prefix + ".underline", "下划线",
                                      [access](auto& k) -> auto& { return access(k).underline; }));
    out.push_back(bool_property<Kind>(prefix + ".strikeout", "删除线",
                                      [access](auto& k) -> auto& { return access(k).strikeout; }));
    out.push_back(colour_property<Kind>(prefix + ".color", "文字颜色", false,
                                        [access](auto& k) -> auto& { return access(k).color; }));
}

//! `<prefix>.left`, `.top`, `.right`, `.bottom`, `.width`, `.color` of a Frame member.
template <class Kind, class Access>
void add_frame_properties(std::vector<ObjectProperty>& out, const std::string& prefix, Access access) {
    out.push_back(bool_property<Kind>(prefix + ".left", "左框线", [access](auto& k) -> auto& { return access(k).left; }));
    out.push_back(bool_property<Kind>(prefix + ".top", "上框线", [access](auto& k) -> auto& { return access(k).top; }));
    out.push_back(
        bool_property<Kind>(prefix + ".right", "右框线", [access](auto& k) -> auto& { return access(k).right; }));
    out.push_back(
        bool_property<Kind>(prefix + ".bottom", "下框线", [access](auto& k) -> auto& { return access(k).bottom; }));
    out.push_back(number_property<Kind>(prefix + ".width", "框线宽度", 0, 1000, 0.1,
                                        [access](auto& k) -> auto& { return access(k).width; }));
    out.push_back(colour_property<Kind>(prefix + ".color", "框线颜色", false,
                                        [access](auto& k) -> auto& { return access(k).color; }));
}

}  // namespace tarvex::engine
