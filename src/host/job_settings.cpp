/*
 * Cuts the value the data module computes for a report expression to what func_calc may return.
 */
#include "host/job_settings.h"

#include "platform/codepage.h"
#include "report/dm_main.h"

namespace tarvex::host {

std::string CalcResult(report::Tdmd_main& dm, const std::string& expression) {
    return platform::codepage_prefix(dm.CalcReportExpression(expression), 255);
}

}  // namespace tarvex::host
