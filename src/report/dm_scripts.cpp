// Database script updates: the numbered sections of REPORT_SQL.QOXASQL in the
// host folder create the report procedures that the styles expect. The option
// RPT/SQLVERS records the last section applied, so each runs once.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/public.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "report/dm_main.h"

namespace tarvex::report {
namespace {

// The file as text: code-page bytes to UTF-8, every line (CR LF, LF or CR)
// ended with CR LF.
std::string read_script_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("数据库脚本文件无法读取: " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text = platform::to_utf8(bytes);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.append(text, line_start, i - line_start);
        out += "\r\n";
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        line_start = i + 1;
    }
    if (line_start < text.size()) {
        out.append(text, line_start, std::string::npos);
        out += "\r\n";
    }
    return out;
}

std::string trim_controls(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

std::string TakeScriptSection(std::string& text, int n) {
    const std::string tag = "[" + std::to_string(n) + "]";
    // Without its own tag a section runs from where the previous one began.
    if (std::size_t at = text.find(tag); at != std::string::npos) text.erase(0, at + tag.size());
    const std::size_t end = text.find("[" + std::to_string(n + 1) + "]");
    return trim_controls(std::string_view(text).substr(0, end));
}

// A transaction for one script section where the backend offers one; where
// it cannot be opened the section runs as before, statement by statement.
bool Tdmd_main::begin_script_transaction() {
    if (CheckConnection() != 0 || con_main.in_transaction()) return false;
    try {
        con_main.begin_transaction();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int Tdmd_main::UpdateDatabaseScripts(int target) {
    const std::string path = HostFilePath("REPORT_SQL.QOXASQL");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    std::string text = read_script_file(path);
    const int current = common::StrToIntIfNumeric(GetSysOption("RPT", "SQLVERS"));
    if (target <= current) return 0;
    for (int n = current + 1; n <= target; ++n) {
        const std::string tag = "[" + std::to_string(n) + "]";
        const std::string body = TakeScriptSection(text, n);
        // A section and its version number go in together: one that fails
        // half way leaves nothing behind, so it can run again next time
        // instead of failing for ever on what its first half created.
        bool in_transaction = begin_script_transaction();
        try {
            bool refused = false;
            int ran = ExecSql(aq_temp1, "更新报告脚本" + tag, body, {}, in_transaction ? &refused : nullptr);
            if (refused) {
                // Statements that cannot run inside a transaction (VACUUM;
                // ALTER DATABASE, BACKUP, RESTORE, RECONFIGURE, full-text DDL
                // on SQL Server) would fail there for ever and hold back
                // every later section: such a section runs as a plain batch.
                con_main.rollback();
                in_transaction = false;
                ran = ExecSql(aq_temp1, "更新报告脚本" + tag, body);
            }
            if (ran != 0) {
                if (in_transaction) con_main.rollback();
                return 0;
            }
            SaveSysOption("RPT", "SQLVERS", "报告打印相关脚本版本号", "报告", std::to_string(n), "0",
                          "仅用于创建报告单相关的存储过程,脚本不需更新,用于客户化");
            if (in_transaction) con_main.commit();
        } catch (...) {
            if (in_transaction) con_main.rollback();
            throw;
        }
    }
    return 1;
}

}  // namespace tarvex::report
