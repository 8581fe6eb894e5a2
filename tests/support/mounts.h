#pragma once
// Folders that misbehave as a host's disk does: a small file system that
// fills up, and a folder in which no file can be created while chosen files
// in it stay writable. Each undoes itself when it goes out of scope; declare
// it after the TempDir that holds it, so it is gone before the folder is
// removed.
//
// Permissions do not bind root, so for root the locked folder is a read-only
// mount (which binds everyone) with the writable files bound into it from
// beside it; an ordinary user gets a folder without write permission
// instead. A small file system needs root (it is a tmpfs mount); without it
// why_not() says so and the test skips with that reason.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::test {

class SmallFileSystem {
public:
    //! A tmpfs of `bytes` (rounded up to whole pages) mounted at `folder`,
    //! which is created when missing.
    SmallFileSystem(std::string folder, std::size_t bytes) : folder_(std::move(folder)) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            why_not_ = ::geteuid() != 0 ? "mounting a small file system needs root"
                                        : std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (why_not_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    //! Empty when mounted, else why not.
    const std::string& why_not() const { return why_not_; }
    const std::string& folder() const { return folder_; }

    //! Writes `name` until the file system is full; the bytes written.
    std::size_t fill(const std::string& name) const {
        std::FILE* f = std::fopen((folder_ + "/" + name).c_str(), "wb");
        if (!f) return 0;
        static const std::vector<char> block(4096, 'x');
        std::size_t total = 0;
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) total += block.size();
        std::fclose(f);
        return total;
    }

private:
    std::string folder_;
    std::string why_not_;
};

class LockedFolder {
public:
    //! `folder` (created when missing) gets the files of `writable` (name,
    //! content), which stay writable, and those of `read_only`; then no
    //! file can be created or renamed in it.
    LockedFolder(std::string folder, const std::vector<std::pair<std::string, std::string>>& writable,
                 const std::vector<std::pair<std::string, std::string>>& read_only = {})
        : folder_(std::move(folder)) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        if (::geteuid() != 0) {
            for (const auto& [name, content] : writable) put(folder_ + "/" + name, content);
            for (const auto& [name, content] : read_only) {
                put(folder_ + "/" + name, content);
                ::chmod((folder_ + "/" + name).c_str(), 0444);
            }
            ::chmod(folder_.c_str(), 0555);
            return;
        }
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0) {
            why_not_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounts_.push_back(folder_);
        const std::string sources = folder_ + ".files";
        std::filesystem::create_directories(sources, ec);
        for (const auto& [name, content] : read_only) put(folder_ + "/" + name, content);
        for (const auto& [name, content] : writable) {
            put(sources + "/" + name, content);
            put(folder_ + "/" + name, "");
        }
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            why_not_ = std::string("cannot make the mount read-only: ") + std::strerror(errno);
            return;
        }
        for (const auto& [name, content] : writable) {
            const std::string target = folder_ + "/" + name;
            if (::mount((sources + "/" + name).c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                why_not_ = std::string("cannot bind a file: ") + std::strerror(errno);
                return;
            }
            mounts_.push_back(target);
        }
    }
    ~LockedFolder() {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
        if (::geteuid() != 0) ::chmod(folder_.c_str(), 0755);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    //! Empty when the folder is locked, else why not.
    const std::string& why_not() const { return why_not_; }

private:
    static void put(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    std::string folder_;
    std::string why_not_;
    std::vector<std::string> mounts_;
};

//! A folder that takes no files, in one of the two ways a host's disk
//! refuses them: "locked" (`base`/locked, a LockedFolder) or "full"
//! (`base`/small/pics on a SmallFileSystem filled to the brim).
class FolderTakingNoFiles {
public:
    FolderTakingNoFiles(const std::string& how, const std::string& base) {
        if (how == "locked") {
            path_ = base + "/locked";
            locked_.emplace(path_, std::vector<std::pair<std::string, std::string>>{});
            return;
        }
        path_ = base + "/small/pics";
        small_.emplace(base + "/small", 64 * 1024);
        if (!small_->why_not().empty()) return;
        std::filesystem::create_directories(path_);
        small_->fill("filler");
    }

    const std::string& path() const { return path_; }
    //! Empty when the folder takes no files, else why not.
    const std::string& why_not() const { return locked_ ? locked_->why_not() : small_->why_not(); }

private:
    std::optional<LockedFolder> locked_;
    std::optional<SmallFileSystem> small_;
    std::string path_;
};

}  // namespace tarvex::test
