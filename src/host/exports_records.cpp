// Print bookkeeping exports: a print the host made itself, and sequence values.
#include <string>

#include "host/export_guard.h"
#include "host/exports.h"
#include "report/codes.h"
#include "report/dm_main.h"

using tarvex::host::guarded_export;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

namespace {
// One buffer shared by every f_getnextseq call; guarded_export_text fills it with the answer text.
tarvex::host::ResultBuffer f_getnextseq_result;
}

int f_kovexupdatereport(const char* report_no, const char* source_text) {
    // Any failure in the job, including one to create the data module, answers rcFailed.
    return guarded_export("f_kovexupdatereport", tarvex::report::rcFailed, [&](Tdmd_main& dm) {
        return dm.RecordPrint(text_arg(report_no), text_arg(source_text));
    });
}

const char* f_getnextseq(const char* sequence_code, int step) {
    // A failure answers the text "-1"; otherwise the next value as decimal text, so 42 becomes
    // "42".
    return tarvex::host::guarded_export_text("f_getnextseq", f_getnextseq_result, "-1", [&](Tdmd_main& dm) {
        return std::to_string(dm.NextSequenceValue(text_arg(sequence_code), step));
    });
}
