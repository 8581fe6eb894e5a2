#pragma once
// The stateless helpers of the system: numeric texts, tag values, Code 128
// barcode-font text, folders, log lines and the identity of the computer.
// Every text is UTF-8; paths may be given in Windows or native form.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace tarvex::common {

// ---- numbers and tags -------------------------------------------------------

//! Only digits and at most one inner full stop; with a full stop, the part
//! before it holds at most one '0'. The empty text is not numeric.
bool IsNumericText(std::string_view text);

//! Not empty or blank, and IsNumericText of the untrimmed text.
bool IsNumber(std::string_view text);

//! The decimal value of a numeric text, else 0. A numeric text that is no
//! whole 32-bit number (1.5, or above 2147483647) throws tarvex::Error.
std::int32_t StrToIntIfNumeric(std::string_view text);

//! The trimmed text between the first "<name>" and the first "</name>" after
//! it (or the end of the text); empty when the opening tag is missing or the
//! value reads NULL in any letter case. Tag names are case-sensitive.
std::string GetTagValue(std::string_view text, std::string_view name);

// ---- Code 128 barcode-font text ----------------------------------------------

//! Start C, digit pairs, check and stop characters (a leading "0" is added to
//! an odd number of digits); EncodeCode128B of the text when it is not made of
//! digit pairs.
std::u16string EncodeCode128C(std::string_view text);

//! Start B, the text, check and stop characters. The check value counts the
//! text's code-page bytes.
std::u16string EncodeCode128B(std::string_view text);

// ---- folders and log files ---------------------------------------------------

//! 0 when the folder exists afterwards (made with its missing parents), else 1.
int EnsureDirectory(std::string_view folder);

//! A file the host keeps (the database, config.ini, the print log): the
//! folder that holds it and every folder above it are never emptied. `what`
//! names it in a refusal.
struct KeptFile {
    std::string path;
    std::string what;
};

//! Why the folder must not be emptied, or an empty text when it may be (or
//! names nothing that exists). Its real path (links, "." and ".." resolved)
//! must not be a file-system root, the drive root, the user's home folder,
//! the host program's folder or `host_folder`, nor a folder above one of them,
//! nor hold one of `kept_files` at any depth.
std::string FolderEmptyingRefusal(std::string_view folder, std::string_view host_folder = {},
                                  const std::vector<KeptFile>& kept_files = {});

//! Deletes the folder with everything in it, depth first. Read-only files
//! (no owner write permission, the read-only attribute's counterpart) and
//! whatever cannot be deleted stay, with the folders that hold them. Symbolic
//! links inside are removed, never followed. A folder that
//! FolderEmptyingRefusal refuses (checked on the folder actually opened) is
//! left as it is. Always true.
bool DeleteDirectoryTree(std::string_view folder, std::string_view host_folder = {});

//! Decides which entries of a folder being emptied stay: (name, its lstat).
using EntryFilter = std::function<bool(const char* name, const struct stat& st)>;

//! Like DeleteDirectoryTree (and refusing the same folders), but the folder
//! itself stays (other processes may be writing into it) and so do the
//! entries directly inside it that `keep` accepts. Always true.
bool EmptyDirectory(std::string_view folder, const EntryFilter& keep, std::string_view host_folder = {});

//! When the file is larger than limit x 1000 bytes, moves it to name + ".bak"
//! (replacing an older one). Reports nothing; always 0. Done under the
//! advisory lock (flock) on the log file that WriteLog takes too, so that
//! processes sharing the log rotate it once per crossing of the limit and
//! every line written is in the log or its .bak.
int RotateLogFile(std::string_view file_name, int limit);

//! `text` with each carriage return shown as the two characters "\r" and
//! each line feed as "\n", so that a text from outside (a report number, a
//! statement, a name) never starts a log line of its own. Backslashes stay
//! as they are, so Windows paths read as before (a "\n" in a log may also be
//! a backslash and an n of the text itself).
std::string EscapeLineBreaks(std::string_view text);

//! "记录时间:" + date and time (short date, blank, long time) + two blanks +
//! EscapeLineBreaks(message) + CR LF.
std::string BuildLogLine(std::string_view message, const std::tm& when);

//! Longest message text a log line carries, in UTF-8 bytes.
constexpr std::size_t kLogTextLimit = 4096;

//! `message` as a log line carries it: beyond kLogTextLimit bytes only its
//! first three quarters and its last quarter of that limit stay, joined by a
//! marker that says how many bytes were left out; a character is never cut.
std::string CutLogText(std::string_view message);

//! Appends the log line of CutLogText(EscapeLineBreaks(`message`)) stamped
//! now to the file,
//! written in the system code page. A blank file name means "C:\检验系统安装日志.log". The
//! folder must exist. The line is written under the log file's lock, to the
//! file its name names then. Throws tarvex::Error (code: errno) when the file
//! cannot be opened, written or closed.
void WriteLog(std::string_view message, std::string_view file_name);

//! One log entry of several lines of the library's own making: the parts,
//! each escaped (EscapeLineBreaks) and cut (CutLogText) as a message is,
//! joined by CR LF; only the first line carries the stamp. Throws as WriteLog.
void WriteLogLines(const std::vector<std::string>& parts, std::string_view file_name);

//! WriteLog of wide texts.
void WriteLogW(std::u16string_view message, std::u16string_view file_name);

// ---- the computer ------------------------------------------------------------

//! The computer's name; on failure the message "获取计算机名称失败。" is shown
//! (ShowMessage) and the result is empty.
std::string GetLocalComputerName();

//! The last IPv4 address the computer's name resolves to; empty when none.
std::string GetLocalIPAddress();

}  // namespace tarvex::common
