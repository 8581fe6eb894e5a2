#pragma once
// Windows path forms mapped to the native file system, in one place. A
// backslash is a separator; a drive prefix ("C:\", "c:") or a lone leading
// backslash is the drive root: TARVEX_ROOT when set, else the library's own
// data folder ($XDG_DATA_HOME/tarvex, else ~/.local/share/tarvex). It is never
// the file-system root by default, and a mapped path never climbs above it.
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::platform {

//! The folder that drive roots map to, ending with '/'. Without TARVEX_ROOT
//! the data folder is made (mode 0700, as its parents) on first use. Throws
//! tarvex::Error when neither TARVEX_ROOT nor a home folder is known.
std::string drive_root();

//! The user's home folder: HOME when it is an absolute path, else the one the
//! user database gives; empty when neither is known.
std::string home_folder();

//! A path in Windows or native form as the native path the library uses.
//! "C:\lis\config.ini" -> drive_root() + "lis/config.ini"; "a\b" -> "a/b";
//! a native absolute path ("/tmp/x") stays as it is. Below a drive root "."
//! and ".." are resolved by text and stop at the root: "C:\..\..\tmp" ->
//! drive_root() + "tmp".
std::string native_path(std::string_view path);

//! A name from outside (a report or issue number, a style or picture name) as
//! one file name: control characters (U+0000..U+001F, U+007F..U+009F) are
//! dropped ("2612010001\r\n.pdf" -> "2612010001.pdf"; a name of nothing else
//! becomes "_"), separators become '_', and a name made of dots only ("." or
//! "..") has them all replaced by '_', so that the file stays in the folder it
//! is put in. Names without control characters, separators or dots-only
//! forms stay exactly as they are.
std::string file_name_part(std::string_view name);

//! The native path of the file `name` inside `folder` (Windows or native
//! form): the folder through native_path, the name through file_name_part,
//! joined by one '/'. An empty folder gives the name alone.
std::string file_in_folder(std::string_view folder, std::string_view name);

//! The real path of an existing file or folder: links, "." and ".." resolved,
//! no trailing '/' but for "/" itself. Nothing when it does not exist.
std::optional<std::string> real_path(std::string_view native);

//! The real path of the file or folder open as `fd`; nothing when unknown.
std::optional<std::string> real_path_of(int fd);

//! True when the folder open as `fd` is the root of a file system: "/" or
//! the top folder of a mounted file system.
bool is_file_system_root(int fd);

//! `dir` and `name` joined by exactly one '/'; an empty `dir` gives `name`.
std::string join_path(std::string_view dir, std::string_view name);

//! `dir` with a trailing '/' added when it has none; an empty text stays empty.
std::string with_trailing_separator(std::string_view dir);

//! True when the path ends with '/' or '\'.
bool ends_with_separator(std::string_view path);

//! True when the file system type (statfs f_type) is a network share: NFS,
//! SMB/CIFS, AFS, Ceph, 9P, Coda, NCP, or a FUSE mount (sshfs and most
//! network clients on Linux).
bool is_network_filesystem_type(long f_type);

//! True when the existing file or folder lies on a network share; false when
//! it is local or its file system cannot be asked.
bool on_network_filesystem(const std::string& native);

}  // namespace tarvex::platform
