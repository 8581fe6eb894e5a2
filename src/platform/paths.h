#pragma once
// Windows path forms mapped to the native file system, in one place. A
// backslash is a separator; a drive prefix ("C:\", "c:") or a lone leading
// backslash is the drive root, which is TARVEX_ROOT (default "/").
#include <string>
#include <string_view>

namespace tarvex::platform {

//! The folder that drive roots map to, ending with '/'.
std::string drive_root();

//! A path in Windows or native form as the native path the library uses.
//! "C:\lis\config.ini" -> drive_root() + "lis/config.ini"; "a\b" -> "a/b";
//! a native absolute path ("/tmp/x") stays as it is.
std::string native_path(std::string_view path);

//! `dir` and `name` joined by exactly one '/'; an empty `dir` gives `name`.
std::string join_path(std::string_view dir, std::string_view name);

//! `dir` with a trailing '/' added when it has none; an empty text stays empty.
std::string with_trailing_separator(std::string_view dir);

//! True when the path ends with '/' or '\'.
bool ends_with_separator(std::string_view path);

}  // namespace tarvex::platform
