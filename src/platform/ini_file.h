#pragma once
// Windows-style initialisation files (config.ini): "[section]" lines and
// "key=value" lines, section and key names compared without regard to ASCII
// letter case, ';' lines are comments. The file holds text in the system code
// page (or UTF-8 when it starts with a UTF-8 byte-order mark); this API takes
// and returns UTF-8. Paths may be given in Windows or native form
// (native_path).
//
// Errors: a file that does not exist reads as empty (every key gives its
// fallback) and is created by the first write. A file that exists but cannot
// be read, and any write that cannot be completed, throw tarvex::Error whose
// code is the errno of the failing call.
#include <string>
#include <string_view>

namespace tarvex::platform {

//! The value of `key` in `section`, trimmed of blanks; a value written between
//! a pair of double or single quotes loses the quotes. `fallback` when the
//! file, the section or the key is missing. Only the first section and the
//! first key of a name count.
std::string ini_read_string(std::string_view path, std::string_view section,
                            std::string_view key, std::string_view fallback);

//! Stores "key=value" in `section`: an existing key line is replaced, a new
//! key goes after the last entry of the section, a new section goes at the end
//! of the file. All other lines stay byte for byte. The new file is written
//! beside the old one and renamed over it (write_file_atomically), so a crash
//! leaves either the old or the new file and never half of one. A new file is
//! readable and writable by its owner only (it holds a password); a replaced
//! one keeps its permissions. In a folder where no file may be created, an
//! existing file that may be written is rewritten in place instead. The
//! folder must exist.
void ini_write_string(std::string_view path, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace tarvex::platform
