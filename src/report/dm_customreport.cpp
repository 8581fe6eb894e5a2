// Specimen lists (the specimens of one or more requests) and custom reports
// (up to five statements of the caller's own), both laid out by the style
// runner.
#include <algorithm>
#include <string>
#include <variant>

#include "common/public.h"
#include "engine/report.h"
#include "engine/template.h"
#include "platform/ascii.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

// Preview buttons of these jobs (bits of Report::preview_buttons): zoom,
// save, print, find, page setup, exit, save to XLS, export; without print
// when the caller asks for "hideprint".
constexpr std::uint32_t kListButtons = 893;
constexpr std::uint32_t kListButtonsWithoutPrint = 885;

bool has_keyword(const std::string& text, const char* keyword) {
    return text.find(keyword) != std::string::npos;
}

}  // namespace

int Tdmd_main::PrintSpecimenList(const std::string& request_ids, std::int32_t style_id, int mode,
                                 const std::string& param_text, const std::string& printer_name,
                                 std::string& message) {
    HideAllReportDataSets();
    ClearQrCode();
    ClearParamTextVariables();
    rm_report.set_dataset_visible("db_appdata", true);
    const std::string ids = TrimBlanks(request_ids).empty() ? std::string("-1") : request_ids;
    ApplyParamText(param_text);

    // The list's own statement: the ids travel as a bound value.
    try {
        aq_reqlist.close();
        aq_reqlist.set_connection(&con_main);
        aq_reqlist.set_sql("EXEC SP_LIS_GETREQINFO :ids");
        aq_reqlist.set_param("ids", data::Value::text(ids));
        aq_reqlist.open();
    } catch (const std::exception& e) {
        message = std::string("打开数据集错误,错误原因:") + e.what();
        return rcFailed;
    }

    const PrinterSelectionScope printer(*this, printer_name);
    rm_report.set_preview_buttons(has_keyword(param_text, "hideprint") ? kListButtonsWithoutPrint : kListButtons);
    RunStyleReport(style_id, mode, "CUSTOMREQRPT", "标本清单", message);
    return rcOk;
}

int Tdmd_main::OpenCustomQuery(data::Query& query, const std::string& sql, const std::string& dataset) {
    if (TrimBlanks(sql).empty()) return 0;
    try {
        query.close();
        query.set_connection(&con_main);
        query.set_param_check(false);
        query.set_sql(sql);
        // A statement naming a control of the style's dialog (":开始日期")
        // takes the controls' values as bound parameters, never pasted into
        // its text; any other statement goes out as written.
        std::vector<std::string> controls;
        for (const auto& dialog : rm_report.templ().dialogs)
            for (const auto& c : dialog.controls)
                if (engine::control_has_value(c.kind)) controls.push_back(c.name);
        const auto names = data::parse_named_params(sql).names;
        const bool bound = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return std::any_of(controls.begin(), controls.end(),
                               [&](const std::string& c) { return platform::ascii_iequals(c, n); });
        });
        if (bound) {
            query.set_param_check(true);
            for (const auto& name : names) {
                const bool control = std::any_of(controls.begin(), controls.end(),
                                                 [&](const std::string& c) { return platform::ascii_iequals(c, name); });
                const auto value = control ? engine::ReportVariables::instance().get(name) : std::nullopt;
                if (!value)
                    query.set_param(name, data::Value());
                else if (const auto* number = std::get_if<std::int64_t>(&*value))
                    query.set_param(name, data::Value::integer(*number));
                else
                    query.set_param(name, data::Value::text(std::get<std::string>(*value)));
            }
        }
        query.open();
    } catch (const std::exception& e) {
        // Appended to the print log as it stands: no rotation, and no default
        // folder for a blank host folder (the file then lies in the current one).
        try {
            common::WriteLog("查询语句:" + sql + " 错误: " + "打开数据集错误,错误原因:" + e.what(),
                             session_.HostDir + "打印日志.LOG");
        } catch (...) {
        }
        return rcFailed;
    }
    rm_report.set_dataset_visible(dataset, true);
    return 0;
}

int Tdmd_main::PrintCustomReport(std::int32_t style_id, int mode, const std::string& sql1,
                                 const std::string& sql2, const std::string& sql3, const std::string& sql4,
                                 const std::string& sql5, const std::string& param_text,
                                 std::string& message) {
    HideAllReportDataSets();
    ClearQrCode();
    ClearParamTextVariables();
    if (TrimBlanks(sql1).empty()) {
        message = "第一个查询语句不可为空";
        return rcFailed;
    }
    const std::pair<data::Query*, const std::string*> queries[] = {
        {&aq_custom1, &sql1}, {&aq_custom2, &sql2}, {&aq_custom3, &sql3}, {&aq_custom4, &sql4}, {&aq_custom5, &sql5}};
    ApplyParamText(param_text);
    rm_report.set_preview_buttons(has_keyword(param_text, "hideprint") ? kListButtonsWithoutPrint : kListButtons);
    rm_report.set_print_dialog(has_keyword(param_text, "showprintdiag"));
    // The statements run once the style's dialog has given its values.
    RunStyleReport(style_id, mode, "CUSTOMRPT", "自定义报表", message, [&] {
        int n = 1;
        for (const auto& [query, sql] : queries)
            if (OpenCustomQuery(*query, *sql, "RDB_CUSTOMDT" + std::to_string(n++)) != 0) return false;
        return true;
    });
    return rcOk;
}

}  // namespace tarvex::report
