#pragma once
// Whole files written by the library (exports, config.ini, templates), and
// files looked up in folders that were copied from Windows hosts.
//
// An output file never appears half-written under its name: the bytes go to a
// temporary file in the same folder, every write and the close are
// checked, and only then is the temporary renamed over the name. A
// full disk or any other failure leaves the name as it was (absent, or the
// previous complete file) and no temporary behind, and throws tarvex::Error
// whose code is the errno of the failing call.
//
// Paths here are native (see paths.h for the Windows forms).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::platform {

//! One output file being written. The temporary is a hidden file
//! (".name.tmp...") beside `path`, so that folder listings by name prefix do
//! not take it for the file. What is at `path` is replaced, never written
//! through: a symbolic link there is replaced by the file. A file that is
//! replaced keeps its permission bits (and its owner where the process may
//! give files away); a new file gets `mode` less the umask. An existing file
//! without write permission for this process is refused (EACCES), as writing
//! it directly would be.
//!
//! Usage: write() as often as needed, then commit(). Destroying the object
//! before commit() removes the temporary file.
class AtomicFile {
public:
    //! Creates the temporary file. Throws Error (errno) when the folder does
    //! not exist or cannot be written.
    explicit AtomicFile(std::string path, unsigned mode = 0666);
    ~AtomicFile();
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    //! Appends bytes. Throws Error (errno) when they cannot all be written,
    //! or when an earlier append() failed (write(nullptr, 0) only asks).
    void write(const void* data, std::size_t size);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

    //! As write(), for callbacks of C libraries that must not see an
    //! exception: 0 when written, else the errno (kept for finish()).
    int append(const void* data, std::size_t size) noexcept;

    //! Closes the temporary file; throws Error
    //! when that fails (or an earlier append() failed). Exporters of many
    //! files finish each file as it is done and commit them all at the end,
    //! so that a long report does not hold a descriptor per page.
    void finish();

    //! Flushes what was written to the disk itself, for a file that must
    //! outlive a power cut once it is renamed (config.ini); exports skip it.
    //! Throws Error.
    void sync();

    //! finish(), then renames the temporary over `path`. Throws Error.
    void commit();

    //! Removes the temporary file; `path` stays as it was. Never throws.
    void discard() noexcept;

    const std::string& path() const { return path_; }
    //! The temporary's name, for a writer that insists on opening a file by
    //! name itself (it must write that very file, not replace it).
    const std::string& temp_path() const { return temp_; }

private:
    void close_quietly() noexcept;

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;      // first failure of append()
    bool replace_ = false;  // an existing file: its mode and owner are kept
    unsigned old_mode_ = 0;
    unsigned old_uid_ = 0, old_gid_ = 0;
};

//! `bytes` as the complete file `path`, through AtomicFile. Throws Error.
void write_file_atomically(const std::string& path, std::string_view bytes, unsigned mode = 0666);

//! True for the name (no folder) of an AtomicFile's temporary, so that a
//! process emptying a shared folder can leave another process's file that is
//! still being written alone.
bool is_atomic_temporary_name(std::string_view name);

//! How long a temporary whose writer is gone may stay before an export into
//! its folder removes it.
constexpr long kStaleTemporarySeconds = 600;

//! Removes from `folder` (native) the AtomicFile temporaries that a process
//! killed while writing left behind: regular files whose name
//! is_atomic_temporary_name accepts, last written more than `max_age_seconds`
//! ago, whose writer (the process id in the name) no longer runs on this
//! computer. Nothing else is touched: no other name, no folder, no link.
//! Reports nothing.
void remove_stale_temporaries(const std::string& folder, long max_age_seconds = kStaleTemporarySeconds);

// ---- a folder shared with files that are not the library's --------------------
//
// A folder a host may point anywhere (the picture folder), which several
// processes share, is cleared of the library's earlier files by name and by
// identity, never by listing what is there: each file written into it is
// recorded in the folder's hidden list kOwnFileList (the number of the file
// written and its name), and clearing deletes exactly the recorded files that
// are still those files. No other file, no folder, no link and nothing below
// the folder is ever deleted. Processes take turns on the list through an
// advisory lock on it.

//! Name of the list of the library's own files in such a folder.
inline constexpr const char* kOwnFileList = ".tarvex-own-files";

//! `bytes` as the whole file `name` (one file name, not the list's) in the
//! native `folder`, through AtomicFile with `mode`, and recorded in the
//! folder's list before it appears under its name. The folder itself is not
//! reached through a link (ELOOP). Throws Error; then the name is as it was
//! and the list has nothing new that names a file.
void write_own_file(const std::string& folder, std::string_view name, std::string_view bytes,
                    unsigned mode = 0666);

//! Deletes from the native `folder` the files its list records that are
//! still the files written (one put in their place since stays), and empties
//! the list; also AtomicFile temporaries directly in it untouched for
//! `temporary_age` seconds or more (a younger one is a file another process
//! is writing). A folder that does not exist, or has no list, holds nothing of
//! ours; a folder that is a link is not entered (throws Error, ELOOP).
//! Throws Error when the list cannot be read or emptied.
void remove_own_files(const std::string& folder, long temporary_age);

//! The path of `name` in `folder`, found whatever the letter case of its
//! ASCII letters, as a Windows host finds it: the exact name when it exists,
//! else the first entry in byte order of the names that differ from it only
//! in letter case (folders do not count), else folder + name as given (the
//! name a new file gets). `folder` may end with '/' or not.
std::string find_ignoring_case(std::string_view folder, std::string_view name);

//! True when `folder` is an existing folder in which this process may
//! create files (a read-only mount counts as not writable).
bool folder_is_writable(const std::string& folder);

//! A folder of this process's own for intermediate files that nobody else is
//! to see or touch: made (mode 0700, a fresh name from `prefix` and random
//! letters) in the system's temporary folder (TMPDIR when it names a folder,
//! else /tmp). Destroying it removes the files recorded with own() and then
//! the folder, never anything else: a folder that holds another file stays.
//! Never throws from the destructor.
class PrivateTempFolder {
public:
    //! Throws Error (errno) when the folder cannot be made.
    explicit PrivateTempFolder(const std::string& prefix);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    const std::string& path() const { return path_; }
    //! Records a file written directly in the folder, for removal with it;
    //! a path elsewhere is not recorded.
    void own(const std::string& file);
    //! Removes a recorded file now. Never throws.
    void remove(const std::string& file) noexcept;

private:
    std::string path_;
    std::vector<std::string> files_;
};

}  // namespace tarvex::platform
