/*
 * Builds the descriptors that every kind's property list starts with, and the font names the panel
 * offers. The geometry helper binds a getter and a checked setter to a pointer to a double member
 * of TemplateObject, so x, y, w and h share one implementation.
 */
#include "engine/objects/properties.h"

#include <cstdio>

namespace tarvex::engine {

std::vector<ObjectProperty> common_object_properties() {
    // Only the lower bound varies. x and y accept -10000, w and h accept 0, and all four stop at
    // 10000. Setting w to -1 throws; setting x to -1 does not.
    auto geometry = [](const char* name, const char* label, double min, double TemplateObject::*member) {
        ObjectProperty p;
        p.name = name;
        p.label = label;
        p.type = PropertyType::Number;
        p.min = min;
        p.max = 10000;
        p.step = 0.1;
        p.get = [member](const TemplateObject& o) -> PropertyValue { return o.*member; };
        p.set = [member, n = p.name, min](TemplateObject& o, const PropertyValue& v) {
            const double d = property_as<double>(v, n);
            check_property_range(n, d, min, 10000);
            o.*member = d;
        };
        return p;
    };
    ObjectProperty name;
    name.name = "name";
    name.label = "名称";
    name.type = PropertyType::Text;
    name.get = [](const TemplateObject& o) -> PropertyValue { return o.name; };
    // The name setter checks only the type, so any string is accepted, the empty one included.
    name.set = [](TemplateObject& o, const PropertyValue& v) { o.name = property_as<std::string>(v, "name"); };
    return {name, geometry("x", "左 (mm)", -10000, &TemplateObject::x), geometry("y", "上 (mm)", -10000, &TemplateObject::y),
            geometry("w", "宽 (mm)", 0, &TemplateObject::w), geometry("h", "高 (mm)", 0, &TemplateObject::h)};
}

const std::vector<PropertyChoice>& font_family_choices() {
    // The list is built once, on the first call. Each choice uses the same string as its value and
    // its label.
    static const std::vector<PropertyChoice> fonts = [] {
        std::vector<PropertyChoice> out;
        for (const char* f : {"宋体", "黑体", "楷体", "仿宋", "Arial", "Tahoma", "Times New Roman", "Courier New",
                              "Code 128"})
            out.push_back({f, f});
        return out;
    }();
    return fonts;
}

}  // namespace tarvex::engine
