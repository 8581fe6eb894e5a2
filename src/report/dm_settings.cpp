// Job state that hosts set between jobs (the caller of a print call, the
// tagged system-parameter text, the heading, the style rule and report mode)
// and the name:value option texts that become report variables.
#include <algorithm>
#include <cctype>

#include "common/public.h"
#include "engine/report.h"
#include "platform/paths.h"
#include "report/dm_main.h"

namespace tarvex::report {
namespace {

bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Where the print log goes while no host folder is known.
constexpr const char* kDefaultLogFolder = "c:\\orvanelog\\";

// A native folder continues with the native separator, a Windows-form one
// with the backslash.
const char* separator_for(std::string_view folder) { return !folder.empty() && folder.front() == '/' ? "/" : "\\"; }

// Native absolute, drive ("D:", "D:\\x") or drive-root ("\\x") forms.
bool is_rooted(std::string_view path) {
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return true;
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

void Tdmd_main::BeginCall(CallerKind kind, const std::string& operator_name, OperatorRule rule) {
    caller_.CallMode = kind == CallerKind::ckWorkstation ? 1 : 2;
    switch (kind) {
        case CallerKind::ckWorkstation: caller_.CallerKindText = "LIMS"; break;
        case CallerKind::ckSelfService: caller_.CallerKindText = "AUTO"; break;
        case CallerKind::ckExternal: caller_.CallerKindText = "EXET"; break;
    }
    // The first caller's name stays for later callers until the next connect
    // or LOGINUSRNA, unless the caller names its operator on every call.
    if (rule == OperatorRule::Always || caller_.OperatorName.empty()) caller_.OperatorName = operator_name;
}

Tdmd_main::CallPrinterScope::CallPrinterScope(Tdmd_main& dm, const std::string& name)
    : dm_(dm), saved_(dm.page_.PrinterName) {
    dm_.page_.PrinterName = name;
    dm_.SelectPrinter(name);
}

Tdmd_main::CallPrinterScope::~CallPrinterScope() { dm_.page_.PrinterName = std::move(saved_); }

Tdmd_main::PrinterSelectionScope::PrinterSelectionScope(Tdmd_main& dm, const std::string& name)
    : dm_(dm), selected_(dm.rm_report.printer_name()) {
    dm_.SelectPrinter(name);
}

Tdmd_main::PrinterSelectionScope::~PrinterSelectionScope() {
    try {
        dm_.rm_report.select_printer(selected_);
    } catch (...) {
        // The print itself is over; the next job selects its own printer.
    }
}

int Tdmd_main::SetSysParams(const std::string& tagged_text) {
    session_.SysParams = tagged_text;
    const std::pair<const char*, std::string*> tags[] = {
        {"EXPORTPICPATH", &exports_.ExportPicPath},
        {"EXPORTPDFPATH", &exports_.ExportPdfPath},
        {"LOGINUSRNA", &caller_.OperatorName},
    };
    for (const auto& [tag, field] : tags) {
        std::string value = common::GetTagValue(tagged_text, tag);
        if (!value.empty()) *field = std::move(value);
    }
    if (std::string folder = common::GetTagValue(tagged_text, "LOGPATH"); !folder.empty()) SetLogPath(folder);
    return 0;
}

void Tdmd_main::SetLogPath(const std::string& value) {
    // The value names a folder: every file kept there is HostDir + its name,
    // so without its separator "/srv/logs" would put 打印日志.LOG, config.ini
    // and the export folders beside it, as "/srv/logs打印日志.LOG".
    std::string folder = value;
    if (!is_rooted(folder)) {
        const std::string& host_folder = session_.HostFolder;
        const std::string base = is_blank(host_folder) ? std::string(kDefaultLogFolder) : host_folder;
        folder = base + (platform::ends_with_separator(base) ? "" : separator_for(base)) + folder;
    }
    // The log never creates its folder: a LOGPATH that does not exist would
    // lose every line without a word. It is made now; when it cannot be, the
    // host folder keeps the lines and its log says so, once for that folder.
    if (common::EnsureDirectory(folder) == 0) {
        session_.HostDir = platform::ends_with_separator(folder) ? folder : folder + separator_for(folder);
        session_.RefusedLogPath.clear();
        return;
    }
    if (session_.RefusedLogPath == folder) return;
    session_.RefusedLogPath = folder;
    WritePrintLog("日志目录:" + folder + " 不存在且无法创建,日志仍写在:" + session_.HostDir);
}

int Tdmd_main::ChangeTitle(const std::string& title) {
    std::string& company = session_.CompanyName;
    company = session_.CompanyNameSaved;
    if (!is_blank(title)) company = title;
    engine::SetReportVariable("单位名称", company);
    engine::SetReportVariable("医院名称", company);
    WritePrintLog("报告抬头更换为:" + company);
    return 0;
}

void Tdmd_main::ChangeReportStyle(const std::string& style) {
    session_.StyleRuleName = style;
    if (style == "1" || style == "2") {
        session_.ReportMode = style == "1" ? 1 : 2;
        session_.StyleRuleName.clear();
    } else if (!is_blank(style)) {
        session_.ReportMode = 3;
    }
}

int Tdmd_main::ChangeReportMode(std::int32_t mode) {
    session_.ReportMode = mode;
    return 0;
}

int Tdmd_main::ApplyParamText(const std::string& text) {
    std::string work = text + ";";
    std::string_view pending = work;
    while (!pending.empty()) {
        const std::size_t end = pending.find(';');
        if (end == std::string_view::npos) break;
        const std::string_view pair = pending.substr(0, end);
        pending.remove_prefix(end + 1);
        if (is_blank(pair)) continue;
        const std::size_t colon = pair.find(':');
        const std::string_view name = colon == std::string_view::npos ? std::string_view() : pair.substr(0, colon);
        const std::string_view value = colon == std::string_view::npos ? pair : pair.substr(colon + 1);
        // Names and values are used as written; only the blank tests trim.
        if (!is_blank(name) && !is_blank(value)) {
            engine::SetReportVariable(std::string(name), std::string(value));
            if (std::find(param_text_variables_.begin(), param_text_variables_.end(), name) ==
                param_text_variables_.end())
                param_text_variables_.emplace_back(name);
        }
    }
    engine::SetReportVariable("单位名称", session_.CompanyName);
    engine::SetReportVariable("医院名称", session_.CompanyName);
    return 0;
}

void Tdmd_main::ClearParamTextVariables() {
    // Emptied at the start of the job, before it sets variables of its own:
    // a label's slot that the last option text also named is filled again
    // by this job. The heading keeps the value the module gives it.
    for (const std::string& name : param_text_variables_)
        engine::SetReportVariable(name, name == "单位名称" || name == "医院名称" ? session_.CompanyName : std::string());
    param_text_variables_.clear();
}

}  // namespace tarvex::report
