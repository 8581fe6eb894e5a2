#pragma once
// The property panel's rows of a text look (text.h's TextLook), for the text
// object and the kinds set like one.
#include <vector>

#include "engine/objects/properties.h"

namespace tarvex::engine {

//! Font, fill (the hosts' "fillcolor"), frame, alignment, wrapping and
//! stretch of `Kind`, which derives from TextLook, in the panel's order.
template <class Kind>
void add_text_look_properties(std::vector<ObjectProperty>& p) {
    add_font_properties<Kind>(p, "font", [](auto& t) -> auto& { return t.font; });
    auto fill = colour_property<Kind>("fill", "背景颜色", true, [](auto& t) -> auto& { return t.fill; });
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    add_frame_properties<Kind>(p, "frame", [](auto& t) -> auto& { return t.frame; });
    p.push_back(choice_property<Kind>("halign", "水平对齐", kHAlignWords, {"左", "居中", "右", "两端"},
                                      [](auto& t) -> auto& { return t.halign; }));
    p.push_back(choice_property<Kind>("valign", "垂直对齐", kVAlignWords, {"上", "居中", "下"},
                                      [](auto& t) -> auto& { return t.valign; }));
    p.push_back(bool_property<Kind>("word_wrap", "自动换行", [](auto& t) -> auto& { return t.word_wrap; }));
    p.push_back(bool_property<Kind>("stretch", "随内容伸展", [](auto& t) -> auto& { return t.stretch; }));
}

}  // namespace tarvex::engine
