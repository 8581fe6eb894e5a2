#pragma once
// Code 128 bars. Symbol values follow the symbology: data 0..102, Start A
// 103, Start B 104, Start C 105, Stop 106.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display_list.h"

namespace tarvex::engine::code128 {

constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kStop = 106;
constexpr int kQuietZone = 10;  //!< light modules on each side

//! Bar and space widths (modules) of a symbol value: six digits, seven for
//! Stop (its final bar included), bar first. Throws Error outside 0..106.
std::string_view pattern(int value);

//! Symbol values of `data` (printable ASCII 32..126): start, data in set B
//! with digit runs in set C where that is shorter, check value, Stop.
//! Throws Error for an empty text or a character set B cannot carry.
std::vector<int> encode(std::string_view data);

//! Symbol values of barcode-font text (UTF-8): characters 32..126 are values
//! 0..94 and characters 195..206 values 95..106, so the text made for a
//! Code 128 font (start, data, check, Stop) maps back to its symbol. Throws
//! Error for a character outside both ranges or an empty text.
std::vector<int> decode_font_text(std::string_view utf8);

//! One row of modules (1 = dark) for the symbol values, quiet zones included.
std::vector<std::uint8_t> modules(const std::vector<int>& values, int quiet_zone = kQuietZone);

//! A display-list barcode of the symbol values filling `box`.
BarcodeItem to_item(const std::vector<int>& values, const Rect& box,
                    const std::string& human_text = {}, Color color = kBlack);

}  // namespace tarvex::engine::code128
