// Settings exports: job state the host sets between jobs, and the report
// expression service.
#include "host/export_guard.h"
#include "host/exports.h"
#include "host/job_settings.h"
#include "report/dm_main.h"

using tarvex::host::guarded_export;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

namespace {
// Shared by every func_calc call; guarded_export_text fills it with the answer text.
tarvex::host::ResultBuffer func_calc_result;
}

int f_setsysparm(const char* tagged_text) {
    // -1 is answered when the job fails, as in f_changetitle and f_changerptmode.
    return guarded_export("f_setsysparm", -1,
                          [&](Tdmd_main& dm) { return dm.SetSysParams(text_arg(tagged_text)); });
}

int f_changetitle(const char* title) {
    return guarded_export("f_changetitle", -1, [&](Tdmd_main& dm) { return dm.ChangeTitle(text_arg(title)); });
}

int f_changerptmode(int mode) {
    return guarded_export("f_changerptmode", -1, [&](Tdmd_main& dm) { return dm.ChangeReportMode(mode); });
}

void pro_changereportstyle(const char* style) {
    // The export returns nothing, so the guard's failure value 0 and the result are both
    // discarded.
    guarded_export("pro_changereportstyle", 0, [&](Tdmd_main& dm) {
        dm.ChangeReportStyle(text_arg(style));
        // Returns 0 only so the guard has an int result.
        return 0;
    });
}

const char* func_calc(const char* expression) {
    // A failure answers an empty text; otherwise CalcResult cuts the value to at most 255
    // code-page bytes.
    return tarvex::host::guarded_export_text("func_calc", func_calc_result, "", [&](Tdmd_main& dm) {
        return tarvex::host::CalcResult(dm, text_arg(expression));
    });
}
