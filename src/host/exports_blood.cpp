// Blood-bank exports: the blood issue form and the cross-match form, each
// handed to its job with the arguments in the same order.
#include "host/export_guard.h"
#include "host/exports.h"
#include "report/codes.h"
#include "report/dm_main.h"

using tarvex::host::guarded_export;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

int f_reportblood(const char* issue_no, const char* printer_name, int style_id, int print_type) {
    return guarded_export("f_reportblood", tarvex::report::rcFailed, [&](Tdmd_main& dm) {
        return dm.PrintBloodIssueForm(text_arg(issue_no), text_arg(printer_name), style_id, print_type);
    });
}

int func_reportmatch(const char* match_id, const char* printer_name, int style_id, int print_type) {
    return guarded_export("func_reportmatch", tarvex::report::rcFailed, [&](Tdmd_main& dm) {
        return dm.PrintCrossmatchForm(text_arg(match_id), text_arg(printer_name), style_id, print_type);
    });
}
