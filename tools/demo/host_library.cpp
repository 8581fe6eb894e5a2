/*
 * Finds the library beside the running program through /proc/self/exe, independent of the working
 * directory, loads it, and closes it on destruction.
 */
#include "host_library.h"

#include <dlfcn.h>
#include <filesystem>

namespace demo {

namespace {

std::filesystem::path program_folder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("cannot find the program's own path: " + ec.message());
    return self.parent_path();
}

}  // namespace

HostLibrary::HostLibrary()
    : path_((program_folder() / ".." / "lib" / "libtarvexdll.so").lexically_normal().string()) {
    // RTLD_NOW makes unresolved symbols fail here instead of at first call.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(std::string("cannot load ") + dlerror());
}

HostLibrary::~HostLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

void* HostLibrary::symbol(const char* name) const {
    void* p = dlsym(handle_, name);
    // Throws instead of returning null, so lookup never yields a null pointer.
    if (p == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return p;
}

}  // namespace demo
