// Connecting to the laboratory database, from the host's connection string or
// from config.ini in the host folder, and the password form of that file.
#include <algorithm>
#include <cstdio>

#include "common/public.h"
#include "engine/report.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "report/dm_main.h"

namespace tarvex::report {
namespace {

constexpr const char* kIniSentinel = "ORVANE_NULLVALUE";

bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The password config.ini falls back to when it names none. Other programs of
// the laboratory system share the file, so the value stays what they expect;
// it only lives in a setting so that a site can change it.
std::string default_db_password() { return platform::setting("TARVEX_DEFAULT_DB_PASSWORD", "pekun7"); }

}  // namespace

std::string Tdmd_main::HostPath(std::string_view name) const {
    return platform::native_path(session_.HostDir + std::string(name));
}

std::string Tdmd_main::HostFilePath(std::string_view name) const {
    const std::string path = HostPath(name);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return platform::find_ignoring_case("", path);
    return platform::find_ignoring_case(std::string_view(path).substr(0, slash + 1), path.substr(slash + 1));
}

std::string Tdmd_main::ReverseWideString(const std::string& text) {
    std::u16string wide = platform::utf8_to_utf16(text);
    std::reverse(wide.begin(), wide.end());
    return platform::utf16_to_utf8(wide);
}

std::string Tdmd_main::ScramblePassword(const std::string& text, bool decode) {
    if (!decode) {
        std::string out = "^";
        for (unsigned char byte : platform::from_utf8(text)) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(byte));
            out += ReverseWideString(digits);
        }
        return out;
    }
    // The form is a matter of code-page bytes, as the file holds them: a
    // plain "^" + Chinese text is three bytes a character longer in UTF-8
    // and must not be taken for the scrambled form because of that.
    const std::string stored = platform::from_utf8(text);
    if (stored.empty() || stored[0] != '^' || (stored.size() - 1) % 3 != 0) return text;
    std::string bytes;
    for (std::size_t i = 1; i < stored.size(); i += 3) {
        const std::string raw = stored.substr(i, 3);
        // The message leaves the group out: it is part of a password.
        if (!std::all_of(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw Error("the stored password of config.ini is not in its scrambled form");
        bytes.push_back(static_cast<char>(std::stoi(ReverseWideString(raw)) % 256));
    }
    return platform::to_utf8(bytes);
}

std::string Tdmd_main::IniValue(const std::string& section, const std::string& key,
                                const std::string& value, int mode) {
    if (mode != 0 && mode != 1) return {};
    std::string path;
    try {
        // A config.ini copied from a Windows host may be Config.ini.
        path = HostFilePath("config.ini");
        if (mode == 0) {
            std::string read = platform::ini_read_string(path, section, key, kIniSentinel);
            if (read != kIniSentinel) return read;
        }
    } catch (...) {
        return value;
    }
    try {
        platform::ini_write_string(path, section, key, value);
    } catch (const std::exception& e) {
        // Said without the value: it may be the password. A password that
        // cannot be stored scrambled stays in the clear, which the site
        // must hear of.
        WritePrintLog("配置文件写入失败:[" + section + "] " + key + " 错误信息:" + e.what());
    } catch (...) {
        WritePrintLog("配置文件写入失败:[" + section + "] " + key);
    }
    return value;
}

int Tdmd_main::LoadCompanyName() {
    aq_temp.close();
    aq_temp.set_connection(&con_main);
    aq_temp.set_sql("select codena  from   syscode  where  kindno ='SYSPARM'  and  codeno ='company'");
    aq_temp.open();
    session_.CompanyName = aq_temp.is_empty() ? std::string() : aq_temp.field("codena").to_text();
    session_.CompanyNameSaved = session_.CompanyName;
    engine::SetReportVariable("单位名称", session_.CompanyName);
    engine::SetReportVariable("医院名称", session_.CompanyName);
    aq_temp.close();
    return 0;
}

int Tdmd_main::Initialize(const std::function<std::string()>& host_folder, const std::string& connection_string,
                          const std::string& printer_name, const std::string& ignored) {
    // Every f_lisinit puts the host folder back, undoing a LOGPATH; a folder
    // that cannot be found leaves the one in use, and the log says why.
    try {
        std::string folder = host_folder();
        session_.HostFolder = folder;
        session_.HostDir = std::move(folder);
    } catch (const std::exception& e) {
        WritePrintLog(std::string("获取宿主程序目录错误") + e.what());
    } catch (...) {
        WritePrintLog("获取宿主程序目录错误unknown error");
    }
    return ConnectDatabase(connection_string, printer_name, ignored);
}

int Tdmd_main::ConnectDatabase(const std::string& connection_string, const std::string& printer_name,
                               const std::string& /*ignored*/) {
    session_.ReleaseDate = "2017-04-26";
    exports_.ExportPicPath.clear();
    exports_.ExportPdfPath.clear();
    caller_.OperatorName.clear();
    std::string& host_dir = session_.HostDir;
    if (!platform::ends_with_separator(host_dir)) {
        // A native folder keeps the native separator; an empty or Windows-form
        // one gets the backslash, which maps to the drive root when alone.
        host_dir += (!host_dir.empty() && host_dir.front() == '/') ? "/" : "\\";
    }

    std::string file_password;  // the password read from config.ini, plain
    try {
        con_main.close();
        if (!is_blank(connection_string)) {
            con_main.set_connection_string(connection_string);
        } else if (con_main.connection_string().empty()) {
            const std::string server = IniValue("lisdb", "servername", ".", 0);
            const std::string database = IniValue("lisdb", "database", "kovex6", 0);
            const std::string user = IniValue("lisdb", "userid", "sa", 0);
            // A missing password key gets the default in scrambled form: the
            // file is shared and readable, so no password is ever written to
            // it in the clear (reading still takes a plain one).
            const std::string fallback = default_db_password();
            const std::string stored =
                IniValue("lisdb", "password", fallback.empty() ? fallback : ScramblePassword(fallback, false), 0);
            const std::string provider = IniValue("lisdb", "Provider", "SQLOLEDB.1", 0);
            file_password = ScramblePassword(stored, true);
            con_main.set_connection_string("Provider=" + provider + ";Password=" + file_password +
                                           ";Persist Security Info=True;User ID=" + user +
                                           ";Initial Catalog=" + database + ";Data Source=" + server);
        }
        con_main.close();
        con_main.open();
        engine::ReportVariables::instance().clear();
        param_text_variables_.clear();
        LoadCompanyName();
        UpdateDatabaseScripts(4);
        session_.ReportMode = 0;
    } catch (const std::exception& e) {
        WritePrintLog(std::string("数据库连接失败!错误信息 ") + e.what());
        con_main.close();
        return -1;
    } catch (...) {
        WritePrintLog("数据库连接失败!错误信息 unknown error");
        con_main.close();
        return -1;
    }

    if (!file_password.empty()) IniValue("lisdb", "password", ScramblePassword(file_password, false), 1);
    SelectPrinter(printer_name);
    page_.PrinterName = printer_name;
    return 0;
}

}  // namespace tarvex::report
