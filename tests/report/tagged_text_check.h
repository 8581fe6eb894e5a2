#pragma once
// What the tagged-text and option-text readers of the data module must hold
// for any text the host sends, shared by the fuzz target
// (fuzz/tagged_text_fuzz.cpp) and the replay of its saved inputs. Input
// layout: byte 0 chooses the reader (0 f_setsysparm texts, 1 option texts,
// 2 report-file requests), then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "common/public.h"
#include "engine/report.h"
#include "platform/error.h"
#include "dm_inside.h"
#include "report/dm_main.h"

namespace tarvex::test {

inline std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

//! f_setsysparm: the four tags set their job state when they hold a value and
//! leave it alone otherwise; the whole text is kept.
inline std::string check_sysparm(report::Tdmd_main& dm, const std::string& text) {
    const std::string host_dir = inside(dm).session.HostDir;
    inside(dm).exports.ExportPicPath = "pic-before";
    inside(dm).exports.ExportPdfPath = "pdf-before";
    inside(dm).caller.OperatorName = "operator-before";
    inside(dm).session.HostDir = "host-before";
    const int answer = dm.SetSysParams(text);
    std::string problem;
    const std::pair<const char*, std::pair<std::string*, const char*>> tags[] = {
        {"EXPORTPICPATH", {&inside(dm).exports.ExportPicPath, "pic-before"}},
        {"EXPORTPDFPATH", {&inside(dm).exports.ExportPdfPath, "pdf-before"}},
        {"LOGINUSRNA", {&inside(dm).caller.OperatorName, "operator-before"}},
    };
    if (answer != 0) problem = "f_setsysparm answered " + std::to_string(answer);
    if (inside(dm).session.SysParams != text) problem = "the text was not kept whole";
    for (const auto& [tag, field] : tags) {
        const std::string value = common::GetTagValue(text, tag);
        if (*field.first != (value.empty() ? std::string(field.second) : value))
            problem = std::string(tag) + " was set to something else than its value";
    }
    // LOGPATH names a folder: HostDir becomes it with its separator (or
    // stays, when it cannot be made).
    if (const std::string value = common::GetTagValue(text, "LOGPATH"); !value.empty()) {
        const std::string& dir = inside(dm).session.HostDir;
        const bool kept = dir == "host-before";
        const bool folder = !dir.empty() && (dir.back() == '/' || dir.back() == '\\') &&
                            dir.find(value) != std::string::npos;
        if (!kept && !folder) problem = "LOGPATH was set to something else than its folder";
    } else if (inside(dm).session.HostDir != "host-before") {
        problem = "HostDir changed without a LOGPATH";
    }
    inside(dm).session.HostDir = host_dir;  // its log stays in the test's folder
    return problem;
}

//! Option texts (name:value pairs separated by ';'): the last pair with a
//! name and a value is a report variable holding that value afterwards.
inline std::string check_option_text(report::Tdmd_main& dm, const std::string& text) {
    if (dm.ApplyParamText(text) != 0) return "the option text was not answered 0";
    std::string_view last_name, last_value;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t colon = pair.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = pair.substr(0, colon), value = pair.substr(colon + 1);
        if (!trim_blanks(name).empty() && !trim_blanks(value).empty()) {
            last_name = name;
            last_value = value;
        }
    }
    if (last_name.empty()) return {};
    // The heading is set after the pairs: it wins over a pair of its name.
    const std::string_view key = trim_blanks(last_name);
    if (key == "单位名称" || key == "医院名称") return {};
    const auto held = engine::ReportVariables::instance().get(std::string(last_name));
    if (!held || !std::holds_alternative<std::string>(*held) || std::get<std::string>(*held) != last_value)
        return "the last pair's variable does not hold its value";
    return {};
}

//! Report-file requests on a data module without a connection: the folder is
//! the request's FILEPATH (put first, so that it is the one read), a subfolder
//! only when asked for and only a plain name inside it; nothing is made
//! anywhere else under `top` (the test's folder; the host folder, where the
//! print log goes, aside). `out_windows` names the folder as the host would
//! (under the drive root), `out` is the same folder natively.
inline std::string check_report_file_request(report::Tdmd_main& dm, const std::filesystem::path& top,
                                             const std::string& out_windows, const std::filesystem::path& out,
                                             const std::string& text) {
    namespace fs = std::filesystem;
    const fs::path host = fs::path(inside(dm).session.HostDir).lexically_normal();
    const auto snapshot = [&] {
        std::set<std::string> paths;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if ((it->path().lexically_normal() / "") == (host / "")) {
                it.disable_recursion_pending();
                continue;
            }
            paths.insert(it->path().string());
        }
        return paths;
    };
    const std::set<std::string> before = snapshot();
    const std::string request = "<FILEPATH>" + out_windows + "</FILEPATH>" + text;
    std::string answer;
    try {
        answer = dm.ExportReportFiles(request);
    } catch (const Error&) {
        // Without a connection the report list may fail with the library's error.
    }
    std::string problem;
    const bool subfolder = common::GetTagValue(request, "CREATESUBDIR") == "TRUE";
    const std::string main_id = common::GetTagValue(request, "MAINID");
    const bool plain = main_id.find_first_of("/\\") == std::string::npos && main_id != "." && main_id != "..";
    if (subfolder && !plain && answer.rfind("无效的路径:", 0) != 0)
        problem = "a MAINID that is not a plain name was not refused";
    for (const std::string& made : snapshot()) {
        if (before.count(made) != 0) continue;
        if (!subfolder || !plain || fs::path(made) != out / main_id)
            problem = "the request made " + made;
    }
    // Back to an empty folder for the next request.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(out, ec)) fs::remove_all(entry.path(), ec);
    return problem;
}

//! The reader chosen by the first byte on the rest of the input.
inline std::string check_tagged_text(report::Tdmd_main& dm, const std::filesystem::path& top,
                                     const std::string& out_windows, const std::filesystem::path& out,
                                     const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    // Hosts hand zero-terminated texts: a text ends at its first zero byte.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(std::strlen(text.c_str()));
    switch (data[0] % 3) {
        case 0: return check_sysparm(dm, text);
        case 1: return check_option_text(dm, text);
        default: return check_report_file_request(dm, top, out_windows, out, text);
    }
}

}  // namespace tarvex::test
