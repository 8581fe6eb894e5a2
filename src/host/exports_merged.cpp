// Print exports with workers other than the lab-report job: the calling
// system whose report units may print through an outside program, and
// several reports printed as one merged job.
#include <string>

#include "host/export_guard.h"
#include "host/exports.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

using tarvex::host::guarded_export;
using tarvex::host::ResultBuffer;
using tarvex::host::text_arg;
using tarvex::report::CallerKind;
using tarvex::report::Tdmd_main;

namespace {

namespace rp = tarvex::report;

ResultBuffer reportmutil_text;
ResultBuffer kovexreport_inp_text;

// f_reportmutil's work, also that of f_kovexreport_inp: the merged print and
// the names of the files it wrote (empty when it failed). With a non-zero
// external flag the reports print for an external caller; with 0 for the
// caller of the last print call.
int print_merged(Tdmd_main& dm, const char* report_ids, int style_id, int mode, const char* unused_text,
                 const char* operator_name, int external_flag, std::string& output) {
    if (external_flag != 0) dm.BeginCall(CallerKind::ckExternal);
    std::string files;
    const int result = dm.PrintMergedReports(text_arg(report_ids), style_id, mode, text_arg(unused_text),
                                             text_arg(operator_name), files);
    output = std::move(files);
    return result;
}

// Hands `text` (UTF-8) to the host through its out argument, kept in `buffer`.
void deliver(ResultBuffer& buffer, const std::string& text, const char** result_text) noexcept {
    if (result_text == nullptr) return;
    try {
        *result_text = buffer.store(tarvex::host::text_result(text));
    } catch (...) {
        *result_text = buffer.store(std::string());
    }
}

}  // namespace

int f_tarvex_vyx(const char* report_no, int print_type, const char* system_name,
                 const char* operator_name) {
    return guarded_export("f_tarvex_vyx", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        const std::string name_arg = text_arg(system_name);
        const std::string name = rp::TrimBlanks(name_arg).empty() ? std::string("外部调用") : name_arg;
        // This caller names its operator on every call, even an empty one.
        dm.BeginCall(CallerKind::ckExternal, text_arg(operator_name), Tdmd_main::OperatorRule::Always);
        dm.WriteCallLog("外部调用方式(vestrin)打印报告单!系统名称" + name_arg);
        return dm.PrintLabReportOrRunExternal(text_arg(report_no), print_type, name);
    });
}

int f_reportmutil(const char* report_ids, int style_id, int mode, const char* unused_text,
                  const char* operator_name, int external_flag, const char** result_text) {
    // The host reads its text pointer after every call: after a failure it
    // gets the empty text rather than whatever the pointer held before.
    std::string output;
    const int result = guarded_export("f_reportmutil", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        return print_merged(dm, report_ids, style_id, mode, unused_text, operator_name, external_flag, output);
    });
    deliver(reportmutil_text, output, result_text);
    return result;
}

int f_kovexreport_inp(const char* report_ids, int style_id, int mode, const char* unused_text,
                      const char* operator_name, int external_flag, const char** result_text) {
    std::string output;
    const int result = guarded_export("f_kovexreport_inp", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        return print_merged(dm, report_ids, style_id, mode, unused_text, operator_name, external_flag, output);
    });
    // Its text only after a merged print that did not answer 0; -1 always.
    if (result != 0) deliver(kovexreport_inp_text, output, result_text);
    return static_cast<int>(rp::rcFailed);
}
