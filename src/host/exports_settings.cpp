// Settings exports: job state the host sets between jobs, and the report
// expression service.
#include <algorithm>

#include "host/export_guard.h"
#include "host/exports.h"
#include "host/lifecycle.h"
#include "platform/codepage.h"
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
            const std::string text = text_arg(style);
            tarvex::report::Tdmd_main& dm = EnsureDataModule();
            dm.StyleRuleName = text;
            if (text == "1" || text == "2") {
                dm.ReportMode = text == "1" ? 1 : 2;
                dm.StyleRuleName.clear();
            } else if (std::any_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) > ' '; })) {
                // Any other text names a style rule.
                dm.ReportMode = 3;
            }
            return 0;
        },
        [](const std::string& m) { LogExportFailure("pro_changereportstyle", m); });
}

const char* func_calc(const char* expression) {
    return tarvex::host::guarded_text(
        func_calc_result, "",
        [&] {
            const std::string value = EnsureDataModule().CalcReportExpression(text_arg(expression));
            return tarvex::platform::codepage_prefix(value, 255);
        },
        [](const std::string& m) { LogExportFailure("func_calc", m); });
}
