// Print exports with workers other than the lab-report job: the calling
// system whose report units may print through an outside program, and
// several reports printed as one merged job.
#include <string>

#include "common/public.h"
#include "host/export_guard.h"
#include "host/exports.h"
#include "host/lifecycle.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

using tarvex::host::EnsureDataModule;
using tarvex::host::guarded;
using tarvex::host::LogExportFailure;
using tarvex::host::ResultBuffer;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

namespace {

namespace rp = tarvex::report;

ResultBuffer reportmutil_text;
ResultBuffer kovexreport_inp_text;


}  // namespace

int f_tarvex_vyx(const char* report_no, int print_type, const char* system_name,
                 const char* operator_name) {
    return guarded(
        static_cast<int>(rp::rcFailed),
        [&] {
            Tdmd_main& dm = EnsureDataModule();
            const std::string name_arg = text_arg(system_name);
            dm.CallMode = 2;
            dm.CallerKindText = "EXET";
            const std::string name = rp::TrimBlanks(name_arg).empty() ? std::string("外部调用") : name_arg;
            dm.OperatorName = text_arg(operator_name);
            tarvex::host::LogExternalCall(dm, "外部调用方式(vestrin)打印报告单!系统名称" + name_arg);
            return dm.PrintLabReportOrRunExternal(text_arg(report_no), print_type, name);
        },
        [](const std::string& m) { LogExportFailure("f_tarvex_vyx", m); });
}

int f_reportmutil(const char* report_ids, int style_id, int mode, const char* unused_text,
                  const char* operator_name, int external_flag, const char** result_text) {
    return guarded(
        static_cast<int>(rp::rcFailed),
        [&] {
            Tdmd_main& dm = EnsureDataModule();
            if (external_flag != 0) {
                dm.CallMode = 2;
                dm.CallerKindText = "EXET";
            }
            const std::string operator_text = text_arg(operator_name);
            dm.OperatorName = operator_text;
            std::string output;
            const int result = dm.PrintMergedReports(text_arg(report_ids), style_id, mode,
                                                     text_arg(unused_text), operator_text, output);
            if (result_text != nullptr)
                *result_text = reportmutil_text.store(tarvex::host::text_result(output));
            return result;
        },
        [&](const std::string& m) {
            // The host reads its text pointer after every call: it gets the
            // empty text rather than whatever the pointer held before.
            if (result_text != nullptr) *result_text = reportmutil_text.store(std::string());
            LogExportFailure("f_reportmutil", m);
        });
}

int f_kovexreport_inp(const char* report_ids, int style_id, int mode, const char* unused_text,
                      const char* operator_name, int external_flag, const char** result_text) {
    return guarded(
        static_cast<int>(rp::rcFailed),
        [&] {
            EnsureDataModule();
            const char* delivered = nullptr;
            const int result = f_reportmutil(report_ids, style_id, mode, unused_text, operator_name,
                                             external_flag, &delivered);
            if (result != 0 && result_text != nullptr)
                *result_text = kovexreport_inp_text.store(delivered != nullptr ? std::string(delivered)
                                                                               : std::string());
            return static_cast<int>(rp::rcFailed);
        },
        [](const std::string& m) { LogExportFailure("f_kovexreport_inp", m); });
}
