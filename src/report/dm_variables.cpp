// Result variables for styles that print each result at a fixed place:
// numbered (名称_1, 数值结果_1, ...) or named after the item's report code
// (名称_GLU, ...), with the fixed objects of the same index coloured by the
// result's flag.
#include <array>
#include <cmath>
#include <string_view>

#include "engine/report.h"
#include "engine/template.h"
#include "platform/ascii.h"
#include "report/dm_main.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

constexpr int kClearedIndexes = 120;

// The twenty variable prefixes a result fills (序号_ first: it holds the index).
constexpr std::array<std::string_view, 20> kVariablePrefixes = {
    "序号_",   "报告代号_", "名称_",      "数值结果_",   "文字结果_", "文字描述_", "结果1_",
    "结果2_",  "结果3_",    "结果4_",     "结果5_",      "单位_",     "单位1_",    "参考范围_",
    "参考范围1_", "参考范围2_", "测试方法_", "临床意义_", "标志_",     "危急值标志_",
};

struct ObjectColour {
    std::string_view prefix;
    std::string_view property;
};
constexpr std::array<ObjectColour, 7> kColouredObjects = {{
    {"code_", "font.color"},
    {"name_", "font.color"},
    {"unit_", "font.color"},
    {"ref_", "font.color"},
    {"flag_", "font.color"},
    {"result_", "font.color"},
    {"line_", "fillcolor"},
}};

std::string text_of(data::RowDataset& rows, std::string_view field) {
    return rows.field(field).to_text();
}

std::string join(std::string_view prefix, const std::string& key) {
    return std::string(prefix) + key;
}

// Every variable of a key set to empty text.
void clear_variables(const std::string& key) {
    for (std::string_view prefix : kVariablePrefixes) engine::SetReportVariable(join(prefix, key), std::string());
}

// The variables of the current row under `key`, 序号_ excepted (its value
// depends on the kind of key).
void fill_row_variables(data::RowDataset& rows, const std::string& key) {
    const std::pair<std::string_view, std::string_view> columns[] = {
        {"名称_", "名称"},         {"数值结果_", "数值结果"}, {"文字结果_", "文字结果"},
        {"文字描述_", "文字描述"}, {"结果1_", "结果1"},       {"结果2_", "结果2"},
        {"结果3_", "结果3"},       {"结果4_", "结果4"},       {"结果5_", "结果5"},
        {"单位_", "结果单位"},     {"单位1_", "单位1"},       {"参考范围_", "参考范围"},
        {"参考范围1_", "参考值1"}, {"参考范围2_", "参考值2"}, {"测试方法_", "测试方法"},
        {"临床意义_", "临床意义"},
    };
    for (const auto& [prefix, column] : columns)
        engine::SetReportVariable(join(prefix, key), text_of(rows, column));
    // The flag as printed: the unit's sign, else the built-in symbol.
    engine::SetReportVariable(join("标志_", key), rows.field_text("标志"));
    engine::SetReportVariable(join("危急值标志_", key),
                              std::string(text_of(rows, "危急值标志") == "1" ? "危" : ""));
}

void colour_objects(engine::Report& report, data::RowDataset& rows, const std::string& key) {
    const std::int64_t colour = rows.field("结果颜色").to_int();
    for (const ObjectColour& o : kColouredObjects)
        if (engine::TemplateObject* object = report.find_object(join(o.prefix, key)))
            report.set_object_property(*object, std::string(o.property), colour);
}

}  // namespace

int Tdmd_main::FillIndexedResultVariables(data::RowDataset& rows, const std::string& trans_type) {
    if (trans_type == "30") return FillItemCodeVariables(rows);

    rows.first();
    for (int i = 1; i <= kClearedIndexes; ++i) clear_variables(std::to_string(i));

    auto fill = [&](std::int64_t index) {
        const std::string key = std::to_string(index);
        engine::SetReportVariable(join("序号_", key), index);
        engine::SetReportVariable(join("报告代号_", key), text_of(rows, "报告代号"));
        fill_row_variables(rows, key);
        colour_objects(rm_report, rows, key);
    };

    if (trans_type == "10") {
        std::int64_t index = 1;
        for (; !rows.eof(); rows.next()) fill(index++);
    } else if (trans_type == "20") {
        // Rows are placed by their sequence number in tens, halves to the
        // even neighbour (15 and 25 both fall on 2).
        for (; !rows.eof(); rows.next()) {
            const double seq = static_cast<double>(rows.field("序号").to_int());
            fill(static_cast<std::int64_t>(std::nearbyint(seq / 10.0)));
        }
    }
    return 0;
}

int Tdmd_main::FillItemCodeVariables(data::RowDataset& rows) {
    aq_items.close();
    aq_items.set_connection(&con_main);
    const std::int64_t unit = rows.eof() ? 0 : rows.field("报告单元ID").to_int();
    aq_items.set_param("rptid", data::Value::integer(unit));
    aq_items.open();
    for (aq_items.first(); !aq_items.eof(); aq_items.next()) {
        const std::string code = platform::ascii_uppercase(aq_items.field("rpt_itemcode").to_text());
        clear_variables(code);
        // The item's label, named by the code alone, belongs to the report
        // that set it: a later report without the item must not print it.
        if (!TrimBlanks(code).empty()) engine::SetReportVariable(code, std::string());
    }
    aq_items.close();

    // From the row the caller left current, not from the first.
    for (; !rows.eof(); rows.next()) {
        const std::string stored = text_of(rows, "报告代号");
        const std::string code = platform::ascii_uppercase(stored);
        engine::SetReportVariable(code, stored);
        fill_row_variables(rows, code);
        colour_objects(rm_report, rows, code);
    }
    return 0;
}

}  // namespace tarvex::report
