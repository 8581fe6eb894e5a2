// Print exports: one laboratory report printed, previewed, designed or
// exported for the workstation, the self-service kiosk and other hospital
// systems.
//
// External systems prove themselves with a caller text: it starts with the
// caller tag (the setting TARVEX_CALLER_TAG, default "ORVANE_EXT"), followed
// by one separator byte and the system's name; or it is exactly the fixed
// caller text (the setting TARVEX_CALLER_TEXT, default "ORVANE_HIS_CALLER").
// Both are settings, so that a site can change them without a new library.
#include <optional>
#include <string>

#include "host/export_guard.h"
#include "host/exports.h"
#include "platform/codepage.h"
#include "platform/settings.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

using tarvex::host::guarded_export;
using tarvex::host::text_arg;
using tarvex::report::CallerKind;
using tarvex::report::Tdmd_main;

namespace {

namespace rp = tarvex::report;

constexpr std::size_t kSystemNameBytes = 100;

std::string caller_tag() { return tarvex::platform::setting("TARVEX_CALLER_TAG", "ORVANE_EXT"); }
std::string caller_text() { return tarvex::platform::setting("TARVEX_CALLER_TEXT", "ORVANE_HIS_CALLER"); }

bool caller_accepted(const std::string& text) {
    const std::string tag = caller_tag();
    return text.compare(0, tag.size(), tag) == 0 || text == caller_text();
}

// The system's name in an accepted caller text: the code-page bytes after the
// tag and its separator, at most 100 of them.
std::string system_name_of(const std::string& text) {
    std::string name = tarvex::platform::codepage_substr(text, caller_tag().size() + 1, kSystemNameBytes);
    return rp::TrimBlanks(name).empty() ? std::string("外部调用") : name;
}

// The external caller's preamble: the call is the system's (its name the
// operator while none is set), and its line goes into the call log.
void begin_external_call(Tdmd_main& dm, const std::string& system_name, const std::string& log_text) {
    dm.BeginCall(CallerKind::ckExternal, system_name);
    dm.WriteCallLog(log_text);
}

// The system's name when `caller` is accepted, with the call begun and logged
// as `log_text` followed by the name; nothing (and no log line) for a caller
// that is not accepted.
std::optional<std::string> accept_external_caller(Tdmd_main& dm, const std::string& caller,
                                                  const std::string& log_text) {
    if (!caller_accepted(caller)) return std::nullopt;
    const std::string system_name = system_name_of(caller);
    begin_external_call(dm, system_name, log_text + system_name);
    return system_name;
}

// f_tarvex_ext's work, also that of f_kovexreport_ext with the caller text it
// builds: 0 for a caller that is not accepted.
int print_for_external_caller(Tdmd_main& dm, const std::string& report_no, int print_type,
                              const std::string& caller) {
    const auto system_name = accept_external_caller(dm, caller, "外部调用方式(EXT)打印报告单!系统名称");
    if (!system_name) return rp::rcOk;
    // An external caller never opens the designer.
    const int mode = print_type == rp::omDesign ? static_cast<int>(rp::omPrint) : print_type;
    return dm.PrintLabReport(report_no, mode, 0, *system_name);
}

// Print types of the workstation and the kiosk: 1, 5 and 11 print without a
// record, 4 prints and records, 378 opens the designer, any other goes to the
// job as it is.
int print_by_type(Tdmd_main& dm, const std::string& report_no, int print_type) {
    switch (print_type) {
        case rp::omPrint:
        case rp::omPrintAlt:
        case rp::omPrintNoRecord:
            return dm.PrintLabReport(report_no, rp::omPrint, 0, "");
        case rp::omAutoPrint:
            return dm.PrintLabReport(report_no, rp::omPrint, 0, "AUTOPRINT");
        case rp::omDesign:
            return dm.DesignLabReportStyle(report_no);
        default:
            return dm.PrintLabReport(report_no, print_type, 0, "lis系统操作");
    }
}

}  // namespace

int f_tarvex(const char* report_no, int print_type) {
    return guarded_export("f_tarvex", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        dm.BeginCall(CallerKind::ckWorkstation);
        return print_by_type(dm, text_arg(report_no), print_type);
    });
}

int f_tarvex_auto(const char* report_no, int print_type) {
    return guarded_export("f_tarvex_auto", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        dm.BeginCall(CallerKind::ckSelfService, "自助打印");
        return print_by_type(dm, text_arg(report_no), print_type);
    });
}

int f_tarvex_lc(const char* report_no, int print_type, int style_id, const char* param_text) {
    return guarded_export("f_tarvex_lc", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        const std::string system_name = "检验中心";
        begin_external_call(dm, system_name,
                            "外部调用方式打印报告单!LC系统名称" + system_name + " 打印样式:" + std::to_string(style_id));
        dm.ClearParamTextVariables();
        dm.ApplyParamText(text_arg(param_text));
        return dm.PrintLabReport(text_arg(report_no), print_type, style_id, system_name);
    });
}

int f_tarvex_ext(const char* report_no, int print_type, const char* caller) {
    return guarded_export("f_tarvex_ext", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        return print_for_external_caller(dm, text_arg(report_no), print_type, text_arg(caller));
    });
}

int f_tarvex2pdf_ext(const char* report_no, const char* caller, const char* printer_name) {
    return guarded_export("f_tarvex2pdf_ext", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        const auto system_name = accept_external_caller(dm, text_arg(caller), "外部调用方式(PDF)打印报告单!系统名称");
        if (!system_name) return static_cast<int>(rp::rcOk);
        // The printer is this call's only; the engine keeps it selected.
        const Tdmd_main::CallPrinterScope printer(dm, text_arg(printer_name));
        return dm.PrintLabReport(text_arg(report_no), rp::omPrintNoRecord, 0, *system_name);
    });
}

int f_kovexreport_ext(const char* report_no, int print_type, const char* system_name,
                      const char* extra_name) {
    return guarded_export("f_kovexreport_ext", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        const std::string caller = caller_tag() + "_" + text_arg(system_name) + "(" + text_arg(extra_name) + ")";
        return print_for_external_caller(dm, text_arg(report_no), print_type, caller);
    });
}

int f_designrpt(int style_id, int /*ignored*/) {
    return guarded_export("f_designrpt", static_cast<int>(rp::rcStyleRunError), [&](Tdmd_main& dm) {
        std::string files;  // the designer exports nothing the host would take
        return dm.OpenStyleDesigner(style_id, files);
    });
}
