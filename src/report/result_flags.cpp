// Result flags, split reference ranges, colours and units as reports show them.
#include "report/result_flags.h"

#include <array>

#include "data/field.h"

namespace tarvex::report {
namespace {

// One built-in flag code with the word and the symbol TranslateFlag can answer for it.
struct BuiltinFlag {
    std::string_view code;
    std::string_view word;
    std::string_view symbol;
};

// Searched in this order; the first code that matches wins.
constexpr std::array<BuiltinFlag, 12> kBuiltinFlags = {{
    {"H", "偏高", "↑"},
    {"L", "偏低", "↓"},
    {"M", "正常", ""},
    {"P", "阳性", "＋"},
    {"HH", "危急高", "*↑"},
    {"LL", "危急低", "*↓"},
    {"S", "敏感", "S"},
    {"R", "耐药", "R"},
    {"I", "中介", "I"},
    {"N", "阴性", ""},
    {"Q", "弱阳性", "±"},
    {"W", "危", "★"},
}};

// Upper bound on the numbered fields 参考值1..参考值15; parts after the fifteenth are not stored.
constexpr int kMaxRangeParts = 15;

std::string text_of(const data::CalcRecord& record, std::string_view field) {
    return record.value(field).to_text();
}

}  // namespace

std::string TranslateFlag(data::RowDataset* unit_signs, std::string_view code, bool as_word) {
    if (unit_signs && unit_signs->active() && unit_signs->record_count() > 0) {
        // The unit's own signs replace the built-in table entirely: a code it
        // does not define prints nothing.
        const int flag_col = unit_signs->field_index("resultflag");
        const int sign_col = unit_signs->field_index("printsign");
        // If either column is missing, every code gives empty text; the built-in table is not used
        // as a fallback.
        if (flag_col < 0 || sign_col < 0) return {};
        // Scans from the first row, leaving the cursor on the matching row or at the end.
        for (unit_signs->first(); !unit_signs->eof(); unit_signs->next()) {
            if (!data::same_name(unit_signs->value(flag_col).to_text(), code)) continue;
            std::string sign = unit_signs->value(sign_col).to_text();
            // A sign that trims to nothing gives empty text; any other sign is returned untrimmed.
            return TrimBlanks(sign).empty() ? std::string() : sign;
        }
        return {};
    }
    const std::string trimmed = TrimBlanks(code);
    // The built-in match is exact and case-sensitive after trimming: "h" is not found.
    for (const BuiltinFlag& f : kBuiltinFlags)
        if (trimmed == f.code) return std::string(as_word ? f.word : f.symbol);
    // An unknown code is returned in its original, untrimmed form.
    return std::string(code);
}

std::int32_t ResultColour(std::string_view flag) {
    // The commas make the search match whole codes only: "H" finds ",H," in the red list, while "H
    // " or an empty flag matches nothing and gives black.
    const std::string key = "," + std::string(flag) + ",";
    if (std::string_view(",L,LL,").find(key) != std::string_view::npos) return kColourBlue;
    if (std::string_view(",H,HH,P,").find(key) != std::string_view::npos) return kColourRed;
    return kColourBlack;
}

std::string UnitWithSuperscript(std::string_view unit) {
    std::string u = TrimBlanks(unit);
    // Both characters must be present: "10^9/L" becomes "10<sup>9</sup>/L".
    if (u.find('^') == std::string::npos || u.find('/') == std::string::npos) return u;
    u.replace(u.find('^'), 1, "<sup>");
    u.replace(u.find('/'), 1, "</sup>/");
    return u;
}

std::string ReferenceRangeLines(std::string_view range) {
    std::string out;
    out.reserve(range.size() + 8);
    for (char c : range) {
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

void CalcResultRowFields(data::CalcRecord& record) {
    const std::string stored_range = text_of(record, "参考范围");
    std::string r = TrimBlanks(stored_range);
    // Without a bar, the stored text goes untrimmed to 参考值1 alone, and 分割线 is not set.
    if (r.find('|') == std::string::npos) {
        record.set("参考值1", data::Value::text(stored_range));
    } else {
        // Every part, the last one included, ends with a '|'.
        r += '|';
        std::string lines;
        std::size_t start = 0;
        // Worked case: "3.5-5.5|<10" becomes "3.5-5.5|<10|", giving 参考值1 = 3.5-5.5, 参考值2 = <10 and
        // two CR LF plus blank groups in 分割线.
        for (int i = 1; i <= kMaxRangeParts; ++i) {
            const std::size_t bar = r.find('|', start);
            if (bar == std::string::npos) break;
            record.set("参考值" + std::to_string(i), data::Value::text(r.substr(start, bar - start)));
            lines += "\r\n ";
            start = bar + 1;
        }
        record.set("分割线", data::Value::text(lines));
    }

    // The colour comes from the stored flag, untrimmed.
    record.set("结果颜色", data::Value::integer(ResultColour(text_of(record, "标志"))));
    record.set("单位1", data::Value::text(UnitWithSuperscript(text_of(record, "单位"))));
}

std::string DrugNameText(const data::Value& value) {
    std::string text = value.to_text();
    return text == "$$$" ? std::string() : text;
}

std::string EmergencyText(const data::Value& value) {
    return value.to_text() == "1" ? std::string("急") : std::string();
}

}  // namespace tarvex::report
