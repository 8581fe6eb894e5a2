// Report lists and report files for other hospital systems, answered as XML
// texts in the system code page.
#include <string>

#include "common/public.h"
#include "host/export_guard.h"
#include "host/exports.h"
#include "host/lifecycle.h"
#include "report/dm_main.h"

using tarvex::host::guarded_export_text;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

namespace {
tarvex::host::ResultBuffer f_getreportlist_result;
tarvex::host::ResultBuffer f_getreportfile_result;
}  // namespace

const char* f_getreportlist(const char* p1, const char* p2, const char* p3, const char* p4, const char* p5,
                            int mode) {
    // A list that cannot be made at all is answered like a list without rows.
    std::string failure;
    try {
        if (mode == 1) failure = Tdmd_main::EmptyReportListAnswer();
    } catch (...) {
    }
    return guarded_export_text("f_getreportlist", f_getreportlist_result, failure, [&](Tdmd_main& dm) {
        return dm.GetReportList(text_arg(p1), text_arg(p2), text_arg(p3), text_arg(p4), text_arg(p5), mode);
    });
}

const char* f_getreportfile(const char* request) {
    // A request whose reports cannot be listed or rendered for a reason the
    // job does not answer itself is answered as one without reports.
    return guarded_export_text(
        "f_getreportfile", f_getreportfile_result, "未找到报告单信息", [&](Tdmd_main& dm) -> std::string {
            const std::string text = text_arg(request);
            const std::string connection = tarvex::common::GetTagValue(text, "DBCONNECT");
            if (connection.empty()) return "无效的连接字符串";
            // Every file request is a full connect, as f_lisinit makes it.
            if (tarvex::host::InitializeHost(dm, connection, "", "") != 0) return "数据库连接错误";
            return dm.ExportReportFiles(text);
        });
}
