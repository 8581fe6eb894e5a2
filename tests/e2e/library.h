#pragma once
// The library as a host program sees it: loaded with dlopen from the build
// folder, its exports looked up by name with the signatures of exports.h.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "host/exports.h"
#include "platform/codepage.h"

namespace tarvex::test {

class Library {
public:
    Library() : Library(TARVEX_BINARY_DIR "/lib/libtarvexdll.so") {}
    //! The library file at `path` (a copy elsewhere, for tests of what it
    //! finds beside itself).
    explicit Library(const std::string& path) {
        handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) ADD_FAILURE() << ::dlerror();
    }
    ~Library() {
        if (handle_ != nullptr) ::dlclose(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    //! The export `name` with the type of its declaration `decl`.
    template <class F>
    F* get(const char* name, F* /*decl*/) {
        void* p = handle_ ? ::dlsym(handle_, name) : nullptr;
        if (p == nullptr) ADD_FAILURE() << "missing export " << name;
        return reinterpret_cast<F*>(p);
    }

private:
    void* handle_ = nullptr;
};

// decltype names the export's type without referring to the symbol, so the
// test program never links against the library it loads.
#define TARVEX_EXPORT_FN(lib, name) (lib).get(#name, static_cast<decltype(&::name)>(nullptr))

//! UTF-8 to the host's code-page bytes and back.
inline std::string cp(const std::string& utf8) { return platform::from_utf8(utf8); }
inline std::string utf8(const char* bytes) { return bytes ? platform::to_utf8(bytes) : "<null>"; }

}  // namespace tarvex::test
