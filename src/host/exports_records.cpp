// Print bookkeeping exports: a print the host made itself, and sequence values.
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

namespace {
tarvex::host::ResultBuffer f_getnextseq_result;
}

int f_kovexupdatereport(const char* report_no, const char* source_text) {
    return guarded(
        static_cast<int>(tarvex::report::rcFailed),
        [&] { return EnsureDataModule().RecordPrint(text_arg(report_no), text_arg(source_text)); },
        [](const std::string& m) { LogExportFailure("f_kovexupdatereport", m); });
}

const char* f_getnextseq(const char* sequence_code, int step) {
    return tarvex::host::guarded_text(
        f_getnextseq_result, "-1",
        [&] {
            return std::to_string(EnsureDataModule().NextSequenceValue(text_arg(sequence_code), step));
        },
        [](const std::string& m) { LogExportFailure("f_getnextseq", m); });
}
