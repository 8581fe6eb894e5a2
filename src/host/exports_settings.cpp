// Settings exports: job state the host sets between jobs, and the report
// expression service.
#include "host/export_guard.h"
#include "host/exports.h"
#include "host/lifecycle.h"
#include "host/job_settings.h"
#include "report/dm_main.h"

using tarvex::host::EnsureDataModule;
using tarvex::host::guarded;
using tarvex::host::LogExportFailure;
using tarvex::host::text_arg;

namespace {
tarvex::host::ResultBuffer func_calc_result;
}

int f_setsysparm(const char* tagged_text) {
    return guarded(
        -1, [&] { return EnsureDataModule().SetSysParams(text_arg(tagged_text)); },
        [](const std::string& m) { LogExportFailure("f_setsysparm", m); });
}

int f_changetitle(const char* title) {
    return guarded(
        -1, [&] { return EnsureDataModule().ChangeTitle(text_arg(title)); },
        [](const std::string& m) { LogExportFailure("f_changetitle", m); });
}

int f_changerptmode(int mode) {
    return guarded(
        -1,
        [&] {
            EnsureDataModule().ReportMode = mode;
            return 0;
        },
        [](const std::string& m) { LogExportFailure("f_changerptmode", m); });
}

void pro_changereportstyle(const char* style) {
    guarded(
        0,
        [&] {
            tarvex::host::ChangeReportStyle(EnsureDataModule(), text_arg(style));
            return 0;
        },
        [](const std::string& m) { LogExportFailure("pro_changereportstyle", m); });
}

const char* func_calc(const char* expression) {
    return tarvex::host::guarded_text(
        func_calc_result, "",
        [&] { return tarvex::host::CalcResult(EnsureDataModule(), text_arg(expression)); },
        [](const std::string& m) { LogExportFailure("func_calc", m); });
}
