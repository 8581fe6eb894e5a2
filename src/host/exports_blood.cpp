// Blood-bank exports: the blood issue form and the cross-match form, each
// handed to its job with the arguments in the same order.
#include <string>

#include "host/export_guard.h"
#include "host/exports.h"
#include "host/lifecycle.h"
#include "report/codes.h"
#include "report/dm_main.h"

using tarvex::host::EnsureDataModule;
using tarvex::host::guarded;
using tarvex::host::LogExportFailure;
using tarvex::host::text_arg;

int f_reportblood(const char* issue_no, const char* printer_name, int style_id, int print_type) {
    return guarded(
        static_cast<int>(tarvex::report::rcFailed),
        [&] {
            return EnsureDataModule().PrintBloodIssueForm(text_arg(issue_no), text_arg(printer_name), style_id,
                                                          print_type);
        },
        [](const std::string& m) { LogExportFailure("f_reportblood", m); });
}

int func_reportmatch(const char* match_id, const char* printer_name, int style_id, int print_type) {
    return guarded(
        static_cast<int>(tarvex::report::rcFailed),
        [&] {
            return EnsureDataModule().PrintCrossmatchForm(text_arg(match_id), text_arg(printer_name), style_id,
                                                          print_type);
        },
        [](const std::string& m) { LogExportFailure("func_reportmatch", m); });
}
