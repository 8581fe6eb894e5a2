// Two jobs that hand a laboratory report to another worker: a report unit
// that prints through an outside program of the laboratory's own (the print
// is recorded, the program started), and several reports printed as one
// merged job (each report rendered to page images, then one multi-page style
// over all of them).
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "common/public.h"
#include "platform/launcher.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

const char* const kExternalPrintMark = "外部打印";
const char* const kMergedLogFile = "C:\\打印日志.log";

// The merged job keeps its own log, which may live where we cannot write (a
// drive root): a line that cannot be written is dropped.
void merged_log(const std::string& text) noexcept {
    try {
        common::WriteLog(text, kMergedLogFile);
    } catch (...) {
    }
}

std::string message_of(const std::exception& e) { return e.what(); }

}  // namespace

int Tdmd_main::PrintLabReportOrRunExternal(const std::string& report_no, int mode,
                                           const std::string& source_text) {
    job_.RptClass = "LIS";
    try {
        if (!con_main.connected() && ConnectDatabase("", "", "") != 0) return rcNoDatabase;

        const std::string& params = session_.SysParams;
        const std::string exparm = common::GetTagValue(params, "REPORTINFO_EXPARM");
        // Two lines of the library's own, whatever breaks the host's texts hold.
        WritePrintLogLines({"传入参数:" + params, "REPORTINFO_EXPARM:" + exparm});

        // The header procedure gets the report number and the extra text as
        // bound values, never pasted into the statement.
        if (ReadReportHeader(report_no, "获取报告信息", true) <= 0) {
            WritePrintLog("报告单号: " + report_no + " 标本信息未找到!");
            aq_main.close();
            return rcReportNotFound;
        }

        // Both columns belong to the header's contract: a header without
        // them is an error of the job, not a unit without external printing.
        const std::string mark = aq_main.field("报告单元备注5").to_text();
        const std::string command_line = aq_main.field("预留5").to_text();
        if (mark == kExternalPrintMark && !TrimBlanks(command_line).empty()) {
            RecordedPrint recorded;
            if (RecordPrint(report_no, source_text, &recorded) != 0) return rcExternalRecordFailed;
            // The launcher splits the line into program and arguments itself,
            // without a shell: nothing in an argument can start another
            // program, and a quoted argument stays one argument.
            const int started = platform::launch_program(command_line);
            if (started >= 32) return rcOk;
            // A command that never started printed nothing: its record goes.
            TakeBackPrint(recorded, report_no, started - 20);
            return started - 20;
        }
    } catch (const std::exception& e) {
        WritePrintLog("报告单号: " + report_no + " 打印失败,错误信息:" + message_of(e));
        return rcFailed;
    }
    return PrintLabReport(report_no, mode, 0, source_text);
}

int Tdmd_main::PrintMergedReports(const std::string& report_ids, std::int32_t style_id, int mode,
                                  const std::string& /*unused_text*/, const std::string& operator_name,
                                  std::string& output_text) {
    output_text.clear();
    int result = rcOk;

    if (!con_main.connected()) {
        WritePrintLog("数据库连接错误,重新连接");
        if (ConnectDatabase("", "", "") != 0) return rcNoDatabase;
    }

    caller_.OperatorName = operator_name;
    ds_reportlist.close();
    ds_reportlist.create();
    // The merged template shows the QR code of the reports read below, never
    // that of an earlier job when none of them could be read.
    ClearQrCode();

    // Elements are taken exactly as they stand between the commas: one with a
    // blank next to its comma is not a number and is skipped.
    // Prints recorded below, taken back when the merged print fails.
    std::vector<std::pair<std::string, RecordedPrint>> recorded;
    std::string rest = report_ids + ",";
    for (std::size_t comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
        const std::string element = rest.substr(0, comma);
        rest.erase(0, comma + 1);
        if (TrimBlanks(element).empty() || !common::IsNumber(element)) continue;
        try {
            // Recorded before rendering: a report listed twice is recorded
            // twice, and one that fails to render is recorded all the same.
            if (mode == omPrint) {
                RecordedPrint one;
                RecordPrint(element, "报告", &one);
                if (one.log_id != 0) recorded.emplace_back(element, one);
            }
            PrintLabReport(element, omPageImages, 0, "多个打印");
        } catch (const std::exception& e) {
            merged_log("生成报告图片失败" + message_of(e));
        } catch (...) {
            merged_log("生成报告图片失败unknown error");
        }
    }

    HideAllReportDataSets();
    rm_report.set_dataset_visible("DB_REPORTLIST", true);

    try {
        result = RunStyleReport(style_id, mode, "LIS", "多页报告模板", output_text);
    } catch (const std::exception& e) {
        merged_log("合并打印错误" + message_of(e));
        output_text.clear();
        result = rcStyleRunError;
    } catch (...) {
        merged_log("合并打印错误unknown error");
        output_text.clear();
        result = rcStyleRunError;
    }
    merged_log("打印返回值:" + std::to_string(result));
    if (result < 0)
        for (const auto& [element, one] : recorded) TakeBackPrint(one, element, result);
    return result;
}

}  // namespace tarvex::report
