// The laboratory-report job: everything a report shows read into the
// module's queries, the style chosen, the print recorded before anything is
// printed, then one run of the report, or one run per result group.
#include <cstdint>
#include <string>

#include "engine/report.h"
#include "platform/error.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

const char* const kResultRows = "select  *  from  vw_result  where  报告单号 =:id  order by  序号";
const char* const kGermResultRows = "select  *  from  vw_germresult  where  报告单号 =:id order by 结果id ";
const char* const kResultRowsFallback = " SP_LIS_GETRESULTINFO  :id";
const char* const kGroups =
    "SELECT  DISTINCT   ISNULL(c.GroupSeq ,0)  AS 分组序号 FROM   lab_result  A,Lab_RptUnit_Item  c "
    "WHERE  a.rptunitid  =  c.RptUnitID  AND a.rpt_itemid = c.rpt_itemid AND  A.reportid=:as_id";
const char* const kGermGroups = "SELECT  DISTINCT    分组序号 FROM   vw_germresult  where  报告单号 =:as_id";
const char* const kSensitivityRows =
    "select   *  from vw_germresult  a ,vw_medresult b  where  a.结果id = B.结果id and a.报告单号 =:id";
const char* const kSensitivityOrder =
    "\n order by b.结果ID, b.细菌iD, b.药敏组, b.药敏序号,b.药敏结果ID";
const char* const kSensitivityOrderBySeq =
    "\n order by b.结果ID, b.细菌iD, b.药敏组,b.药敏序号1, b.药敏序号,b.药敏结果ID";

// Preview buttons of a single run: zoom, save, find, page setup, exit, save
// to XLS and export; no print button.
constexpr std::uint32_t kPreviewButtons =
    (1u << 0) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 8) | (1u << 9);

std::string header_text(data::Query& header, const char* column) {
    if (!header.active() || header.eof() || header.field_index(column) < 0) return {};
    return header.field(column).to_text();
}

// Result and sensitivity filters belong to one job: however it ends, both are
// left empty and off.
class JobFilters {
public:
    JobFilters(data::Query& results, data::Query& sensitivities)
        : results_(results), sensitivities_(sensitivities) {}
    ~JobFilters() {
        for (data::Query* q : {&results_, &sensitivities_}) {
            try {
                q->set_filtered(false);
                q->set_filter("");
            } catch (...) {
            }
        }
    }

private:
    data::Query& results_;
    data::Query& sensitivities_;
};

}  // namespace

int Tdmd_main::PrintLabReport(const std::string& report_no, int output_mode, std::int32_t style_override,
                              const std::string& source_text) {
    // The style choice and each run of a group ask the unit's options again.
    JobOptionsScope options(*this);
    // A print is recorded before it is printed (a crash in between leaves the
    // record); one of which no run printed is taken back, so a kiosk that
    // allows one print per report does not refuse a report nobody received.
    // A report of which one group printed keeps its record.
    RecordedPrint recorded;
    bool any_printed = false;
    const auto failed_print = [&](int code) {
        if (recorded.log_id != 0 && !any_printed) TakeBackPrint(recorded, report_no, code);
        return code;
    };
    try {
        if (const int read = ReadLabReport(report_no, output_mode); read != rcOk) return read;

        JobFilters filters(aq_detail, aq_med);
        const std::string unit = header_text(aq_main, "报告单元ID");
        const std::int32_t unit_id = static_cast<std::int32_t>(aq_main.is_empty() ? 0 : aq_main.field("报告单元ID").to_int());
        job_.StyleId = 0;
        rm_report.clear();
        job_.StyleId = style_override != 0 ? style_override
                                           : SelectReportStyle(unit_id, aq_detail, aq_med, "ALL");
        if (job_.StyleId == 0) {
            WritePrintLog("当前标本未找到对应的报告单样式!,请设置打印样式后重试!");
            return rcNoStyle;
        }

        if (output_mode == omPrint && RecordPrint(report_no, source_text, &recorded) != 0)
            return rcRecordPrintFailed;

        aq_detail.set_filtered(false);
        if (GetUnitOption(unit, "rptdivbygroup", "RU") == "1") {
            const int groups = OpenQueryWithParam(aq_list, report_no);
            if (groups > 0) {
                const int run = RunLabReportGroups(report_no, output_mode, unit_id, groups, any_printed);
                if (run < 0) return failed_print(run);
                if (!any_printed) failed_print(run);
                return run;
            }
        }

        rm_report.set_preview_buttons(kPreviewButtons);
        WritePrintLog("报告ID:" + report_no + " 样式ID:" + std::to_string(job_.StyleId));
        const int result = RunLabReport(job_.StyleId, output_mode, false, report_no);
        // A cancelled dialog printed nothing: the job answers as a preview
        // closed without printing, with no page prepared, and keeps no record.
        if (rm_report.dialog_cancelled()) return failed_print(result);
        return result < 0 ? failed_print(result) : result;
    } catch (const std::exception& e) {
        WritePrintLog("报告单号: " + report_no + " 打印失败,错误信息:" + e.what());
        return failed_print(rcFailed);
    }
}

int Tdmd_main::ReadLabReport(const std::string& report_no, int output_mode) {
    job_.StyleId = 0;
    rm_report.clear();
    HideAllReportDataSets();
    for (const char* name : {"db_pat", "db_detail", "db_med", "db_pic", "sign_testman", "sign_checkman",
                             "sign_rechkman", "sign_releaseman", "db_piclist", "sign5"})
        rm_report.set_dataset_visible(name, true);
    job_.RptClass = "LIS";

    if (!con_main.connected()) {
        WritePrintLog("数据库连接错误,重新连接");
        if (ConnectDatabase("", "", "") != 0) return rcNoDatabase;
    }

    if (ReadReportHeader(report_no, "获取报告信息", true) <= 0 && output_mode != omDesign) {
        WritePrintLog("报告单号: " + report_no + " 标本信息未找到!");
        return rcReportNotFound;
    }

    RenderQrCode(aq_main);

    if (OpenSql(aq_result, "结果信息", "EXEC USP_GETREPORT 'RESULT',:id,'',''",
                {{"id", data::Value::text(report_no)}}) > 0)
        rm_report.set_dataset_visible("db_result", true);

    const bool microbiology = header_text(aq_main, "业务类型") == "20";
    aq_detail.close();
    aq_detail.set_sql(microbiology ? kGermResultRows : kResultRows);
    aq_list.set_sql(microbiology ? kGermGroups : kGroups);

    const std::string unit = header_text(aq_main, "报告单元ID");
    OpenQueryWithParam(aq_resultflag, unit);

    if (OpenQueryWithParam(aq_detail, report_no) <= 0) {
        aq_detail.set_sql(kResultRowsFallback);
        if (OpenQueryWithParam(aq_detail, report_no) <= 0) return rcNoResults;
    }

    // The report number is bound, not pasted into the statement.
    aq_med.close();
    const bool by_seq = microbiology && GetUnitOption(unit, "meddisplayuseseq", "RU") == "1";
    aq_med.set_sql(std::string(kSensitivityRows) + (by_seq ? kSensitivityOrderBySeq : kSensitivityOrder));
    aq_med.set_param("id", data::Value::text(report_no));
    aq_med.open();

    OpenQueryWithParam(aq_pic, report_no);
    const std::pair<data::Query*, const char*> signs[] = {
        {&aq_sign1, "检验者工号"}, {&aq_sign2, "审核者工号"}, {&aq_sign3, "复审者工号"}, {&aq_sign4, "发布者工号"}};
    for (const auto& [query, column] : signs) OpenQueryWithParam(*query, header_text(aq_main, column));

    LoadReportPictures(aq_pic);
    return rcOk;
}

int Tdmd_main::RunLabReportGroups(const std::string& report_no, int output_mode, std::int32_t unit_id,
                                  int groups, bool& any_printed) {
    // A failed run is answered as a failure: its code, the first if several
    // fail, never added to the pages of the others.
    int pages = 0;
    int first_failure = 0;
    int k = 1;
    for (aq_list.first(); !aq_list.eof(); aq_list.next(), ++k) {
        const std::int64_t g = aq_list.field("分组序号").to_int();
        aq_detail.set_filtered(false);
        aq_detail.set_filter("分组序号 =" + std::to_string(g));
        aq_detail.set_filtered(true);
        const std::string item = aq_detail.is_empty() ? std::string() : aq_detail.field("项目ID").to_text();
        aq_med.set_filter("项目id ='" + item + "'");
        aq_med.set_filtered(true);

        job_.StyleId = 0;
        rm_report.clear();
        job_.StyleId = SelectReportStyle(unit_id, aq_detail, aq_med, std::to_string(g));
        engine::SetReportVariable("当前组号", std::int64_t{k});
        engine::SetReportVariable("总组数", std::int64_t{groups});
        WritePrintLog("报告ID:" + report_no + " 样式ID:" + std::to_string(job_.StyleId));
        const std::string suffix =
            GetSysOptionOrDefault("LIS", "SUBREPORTNOUSEGROU", "分组报告名称后缀使用组号", "0");
        std::string run_name;
        if (suffix == "1")
            run_name = g == 0 ? report_no : report_no + "(" + std::to_string(g) + ")";
        else
            run_name = report_no + "(" + std::to_string(k) + ")";
        const int run = RunLabReport(job_.StyleId, output_mode, false, run_name);
        // Cancelling the report's dialog ends the job there.
        if (rm_report.dialog_cancelled()) break;
        if (run >= 0) {
            any_printed = true;
            pages += run;
        } else if (first_failure == 0) {
            first_failure = run;
        }
    }
    return first_failure != 0 ? first_failure : pages;
}

}  // namespace tarvex::report
