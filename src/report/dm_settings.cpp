// Job state that hosts set between jobs (the tagged system-parameter text,
// the heading) and the name:value option texts that become report variables.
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

int Tdmd_main::SetSysParams(const std::string& tagged_text) {
    SysParams = tagged_text;
    const std::pair<const char*, std::string*> tags[] = {
        {"EXPORTPICPATH", &ExportPicPath},
        {"EXPORTPDFPATH", &ExportPdfPath},
        {"LOGINUSRNA", &OperatorName},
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
        const std::string base = is_blank(HostFolder) ? std::string(kDefaultLogFolder) : HostFolder;
        folder = base + (platform::ends_with_separator(base) ? "" : separator_for(base)) + folder;
    }
    // The log never creates its folder: a LOGPATH that does not exist would
    // lose every line without a word. It is made now; when it cannot be, the
    // host folder keeps the lines and its log says so, once for that folder.
    if (common::EnsureDirectory(folder) == 0) {
        HostDir = platform::ends_with_separator(folder) ? folder : folder + separator_for(folder);
        RefusedLogPath.clear();
        return;
    }
    if (RefusedLogPath == folder) return;
    RefusedLogPath = folder;
    WritePrintLog("日志目录:" + folder + " 不存在且无法创建,日志仍写在:" + HostDir);
}

int Tdmd_main::ChangeTitle(const std::string& title) {
    CompanyName = CompanyNameSaved;
    if (!is_blank(title)) CompanyName = title;
    engine::SetReportVariable("单位名称", CompanyName);
    engine::SetReportVariable("医院名称", CompanyName);
    WritePrintLog("报告抬头更换为:" + CompanyName);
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
            if (std::find(ParamTextVariables.begin(), ParamTextVariables.end(), name) == ParamTextVariables.end())
                ParamTextVariables.emplace_back(name);
        }
    }
    engine::SetReportVariable("单位名称", CompanyName);
    engine::SetReportVariable("医院名称", CompanyName);
    return 0;
}

void Tdmd_main::ClearParamTextVariables() {
    // Emptied at the start of the job, before it sets variables of its own:
    // a label's slot that the last option text also named is filled again
    // by this job. The heading keeps the value the module gives it.
    for (const std::string& name : ParamTextVariables)
        engine::SetReportVariable(name, name == "单位名称" || name == "医院名称" ? CompanyName : std::string());
    ParamTextVariables.clear();
}

}  // namespace tarvex::report
