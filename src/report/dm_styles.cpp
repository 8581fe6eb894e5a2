// Which report style prints a laboratory report or one result group of it:
// the database procedure when the unit asks for it, else the unit's options,
// the self-service variants, a named style rule, the microbiology rule and
// the second style's row and count tests.
#include <cstdint>
#include <optional>
#include <string>

#include "report/dm_main.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

// A style id or count text as a whole number; nothing for any other text.
std::optional<std::int64_t> parse_whole(const std::string& text) {
    const std::string t = TrimBlanks(text);
    if (t.empty() || t.size() > 18) return std::nullopt;
    const std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    return std::stoll(t);
}

// A style id text that is no whole number names no style.
std::int64_t whole_number(const std::string& text) { return parse_whole(text).value_or(0); }

std::string or_default(const std::string& value, const std::string& fallback) {
    return TrimBlanks(value).empty() ? fallback : value;
}

}  // namespace

int Tdmd_main::GetStyleRule(const std::string& rule_name, std::int32_t unit_id,
                            std::int32_t& style_id1, std::int32_t& style_id2,
                            std::int32_t& use2_line_count) {
    style_id1 = style_id2 = use2_line_count = 0;
    const int n = OpenSql(aq_temp, "获取打印格式",
                          "select use2linecount,rptstyleid1,rptstyleid2 from  lab_rptstylerule where  "
                          "rptstylerulename =:name and rptunitid =:unit",
                          {{"name", data::Value::text(rule_name)},
                           {"unit", data::Value::integer(unit_id)}});
    if (n > 0) {
        use2_line_count = static_cast<std::int32_t>(aq_temp.value(0).to_int());
        style_id1 = static_cast<std::int32_t>(aq_temp.value(1).to_int());
        style_id2 = static_cast<std::int32_t>(aq_temp.value(2).to_int());
        aq_temp.close();
    }
    return 0;
}

std::int32_t Tdmd_main::SelectReportStyle(std::int32_t unit_id, data::Query& result_rows,
                                          data::Query& sensitivity_rows,
                                          const std::string& group_text) {
    const std::string unit = std::to_string(unit_id);

    // The procedure decides first when the unit asks for it.
    if (GetUnitOption(unit, "RPTSTYLEUSESP", "RU") == "1") {
        const std::string& rule = session_.StyleRuleName;
        const std::string rule_arg = TrimBlanks(rule).empty() ? std::to_string(caller_.CallMode) : rule;
        const std::string report_no =
            result_rows.eof() ? std::string() : result_rows.field("报告单号").to_text();
        if (OpenSql(aq_ru, "获取项目打印样式", "EXEC SP_GETRPTSTYLEBYITEM :rpt,:rule,:grp",
                    {{"rpt", data::Value::text(report_no)},
                     {"rule", data::Value::text(rule_arg)},
                     {"grp", data::Value::text(group_text)}}) > 0) {
            const std::int64_t id = aq_ru.value(0).to_int();
            aq_ru.close();
            return static_cast<std::int32_t>(id);
        }
    }

    const std::string s1 = GetUnitOption(unit, "RPTSTYLEID", "RU");
    const std::string s2 = or_default(GetUnitOption(unit, "RPTSTYLE2ID", "RU"), s1);
    std::string primary = s1, second = s2;
    std::string threshold = GetUnitOption(unit, "RPT2ITEMCOUNT", "RU");
    const std::string a1 = or_default(GetUnitOption(unit, "AUTOPRINT_RPTSTYLEID", "RU"), s1);
    const std::string a2 = or_default(GetUnitOption(unit, "AUTOPRINT_RPTSTYLE2ID", "RU"), s2);

    if (caller_.CallMode == 2 && GetSysOption("LIS", "AUTOPRINTUSELISRPT") != "1") {
        primary = a1;
        second = a2;
    }
    // A rule name of blanks still counts here (only the procedure trims it).
    if (!session_.StyleRuleName.empty() && caller_.CallMode > 1) {
        primary = a1;
        second = a2;
        std::int32_t id1 = 0, id2 = 0, count = 0;
        GetStyleRule(session_.StyleRuleName, unit_id, id1, id2, count);
        if (id1 != 0) primary = std::to_string(id1);
        if (id2 != 0) second = std::to_string(id2);
        if (count != 0) threshold = std::to_string(count);
    }

    const std::int32_t result = static_cast<std::int32_t>(whole_number(primary));

    const bool microbiology = aq_main.active() && !aq_main.eof() &&
                              aq_main.field_index("业务类型") >= 0 &&
                              aq_main.field("业务类型").to_text() == "20";
    if (microbiology) {
        FillIndexedResultVariables(result_rows, "10");
        // A report whose only sensitivity rows are placeholders prints on the
        // second style.
        const std::string placeholder = "药敏名称 <>'$$$'";
        const std::string current = sensitivity_rows.filter();
        sensitivity_rows.set_filter(current.empty() ? placeholder : current + "AND " + placeholder);
        sensitivity_rows.set_filtered(true);
        return sensitivity_rows.record_count() > 0 ? result
                                                   : static_cast<std::int32_t>(whole_number(second));
    }

    if (GetUnitOption(unit, "DOUBLERPTSTYLE", "RU") != "1") return result;
    if (TrimBlanks(second).empty()) return result;
    const std::int32_t second_id = static_cast<std::int32_t>(whole_number(second));

    // A result row that asks for the unit's second style by its 报告单ID.
    if (result_rows.filtered()) {
        const std::string saved = result_rows.filter();
        result_rows.set_filter(saved + " and  报告单ID ='" + s2 + "'");
        const bool found = result_rows.record_count() > 0;
        result_rows.set_filter(saved);
        if (found) return second_id;
    } else if (result_rows.locate("报告单ID", data::Value::text(s2))) {
        return second_id;
    }

    // A threshold that is no whole number counts as none.
    const std::optional<std::int64_t> limit = parse_whole(threshold);
    if (!limit || *limit == 0) return result;
    return result_rows.record_count() > *limit ? second_id : result;
}

}  // namespace tarvex::report
