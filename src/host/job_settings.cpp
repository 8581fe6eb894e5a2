#include "host/job_settings.h"

#include <algorithm>

#include "platform/codepage.h"
#include "report/dm_main.h"

namespace tarvex::host {

void ChangeReportStyle(report::Tdmd_main& dm, const std::string& style) {
    dm.StyleRuleName = style;
    if (style == "1" || style == "2") {
        dm.ReportMode = style == "1" ? 1 : 2;
        dm.StyleRuleName.clear();
    } else if (std::any_of(style.begin(), style.end(),
                           [](char c) { return static_cast<unsigned char>(c) > ' '; })) {
        dm.ReportMode = 3;
    }
}

std::string CalcResult(report::Tdmd_main& dm, const std::string& expression) {
    return platform::codepage_prefix(dm.CalcReportExpression(expression), 255);
}

}  // namespace tarvex::host
