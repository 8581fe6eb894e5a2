/*
 * Produces Code 128 symbols as lists of symbol values, either encoded from ASCII text or read back
 * from text made for a barcode font. Those values become a row of dark and light modules by
 * expanding each value's width pattern from the table. to_item wraps that row into a display-list
 * barcode item. The only data is the constant pattern table, indexed by symbol value.
 */
#include "engine/code128.h"

#include <array>

#include "platform/error.h"
#include "platform/utf8.h"

namespace tarvex::engine::code128 {
namespace {

// Bar, space, bar, space, bar, space widths of the 107 symbol values.
constexpr std::array<std::string_view, 107> kPatterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// Values 99 and 100 mean different things in each set, so these names hold only in the set noted.
constexpr int kCodeC = 99;  // in set B: switch to set C
constexpr int kCodeB = 100; // in set C: switch to set B

// Counts the ASCII digits that follow one after another from `from`; this is 0 at the end of the
// text.
std::size_t digit_run(std::string_view s, std::size_t from) {
    std::size_t n = 0;
    while (from + n < s.size() && s[from + n] >= '0' && s[from + n] <= '9') ++n;
    return n;
}

}  // namespace

std::string_view pattern(int value) {
    // Accepts 0..kStop, the 107 entries of the table.
    if (value < 0 || value > kStop)
        throw Error("Code 128 symbol value " + std::to_string(value) + " does not exist");
    return kPatterns[std::size_t(value)];
}

std::vector<int> encode(std::string_view data) {
    if (data.empty()) throw Error("Code 128 barcode text is empty");
    for (char ch : data) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c > 126)
            throw Error("Code 128 barcode text may hold printable ASCII only, not character " +
                        std::to_string(c));
    }
    std::vector<int> values;
    // Set C pays off for a run of at least four digits (two at the very start
    // or end of an all-digit text); set B carries everything else.
    const std::size_t lead = digit_run(data, 0);
    // A text of two digits starts in set C, while "123" starts in set B. "12345" starts in set C,
    // encodes 12 and 34, then switches to B for the 5.
    bool set_c = (lead == data.size() && lead % 2 == 0) || lead >= 4;
    values.push_back(set_c ? kStartC : kStartB);
    std::size_t i = 0;
    while (i < data.size()) {
        if (set_c) {
            // Set C takes digits two at a time. With fewer than two left, it switches back to B.
            if (digit_run(data, i) >= 2) {
                values.push_back((data[i] - '0') * 10 + (data[i + 1] - '0'));
                i += 2;
                continue;
            }
            values.push_back(kCodeB);
            set_c = false;
            continue;
        }
        const std::size_t run = digit_run(data, i);
        const bool to_end = i + run == data.size();
        if (run >= 6 || (run >= 4 && to_end)) {
            // An odd run keeps its first digit in set B.
            if (run % 2 == 1) values.push_back(data[i++] - 32);
            values.push_back(kCodeC);
            set_c = true;
            continue;
        }
        // Set B value is the ASCII code minus 32: 'A' (65) gives 33.
        values.push_back(data[i++] - 32);
    }
    int sum = values[0];
    // The start value has weight 1 and each later value its position. For "12" that is [105, 12],
    // so 105 + 12 = 117, and 117 % 103 gives check 14.
    for (std::size_t k = 1; k < values.size(); ++k) sum += int(k) * values[k];
    values.push_back(sum % 103);
    values.push_back(kStop);
    return values;
}

std::vector<int> decode_font_text(std::string_view utf8) {
    if (utf8.empty()) throw Error("Code 128 barcode-font text is empty");
    std::vector<int> values;
    for (std::size_t i = 0; i < utf8.size();) {
        const platform::Utf8Char c = platform::utf8_char_at(utf8, i);
        // Beyond two bytes (a stray byte reads as U+FFFD): far from any value.
        if (c.code > 0x7FF)
            throw Error("Code 128 barcode-font text holds a character no bar pattern stands for");
        const char32_t cp = c.code;
        i += c.length;
        // The values are taken as they come, with no check of start, check value or Stop.
        // Character 204 gives value 104.
        if (cp >= 32 && cp <= 126) values.push_back(int(cp) - 32);
        else if (cp >= 195 && cp <= 206) values.push_back(int(cp) - 100);
        else
            throw Error("Code 128 barcode-font text holds character " + std::to_string(cp) +
                        ", which no bar pattern stands for");
    }
    return values;
}

std::vector<std::uint8_t> modules(const std::vector<int>& values, int quiet_zone) {
    // A negative quiet zone counts as none.
    if (quiet_zone < 0) quiet_zone = 0;
    std::vector<std::uint8_t> row(std::size_t(quiet_zone), 0);
    for (int v : values) {
        std::uint8_t dark = 1;
        for (char w : pattern(v)) {
            // Each pattern digit is a run width, with bar and space alternating from a bar. Stop
            // "2331112" gives 13 modules.
            row.insert(row.end(), std::size_t(w - '0'), dark);
            dark ^= 1;
        }
    }
    row.insert(row.end(), std::size_t(quiet_zone), 0);
    return row;
}

BarcodeItem to_item(const std::vector<int>& values, const Rect& box, const std::string& human_text,
                    Color color) {
    BarcodeItem item;
    item.box = box;
    item.kind = BarcodeItem::Kind::Code128;
    // Uses the default quiet zone, so the width counts 20 light modules besides the bars. The item
    // holds one module row, so its height is 1.
    item.modules = modules(values);
    item.width = int(item.modules.size());
    item.height = 1;
    item.human_text = human_text;
    item.color = color;
    return item;
}

}  // namespace tarvex::engine::code128
