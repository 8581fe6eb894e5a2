#pragma once
// System libraries that only some jobs need (the print system, ODBC, the
// spreadsheet writer, X11) are opened when first needed, so that a host that
// never prints, never uses ODBC and never writes a spreadsheet never maps
// them, nor what they bring with them.
#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace tarvex::platform {

//! A system library opened by its SONAME. It stays loaded for the life of the
//! process (the functions taken from it are kept in statics). The first
//! failure, opening the library or finding a function, is kept in error().
class LateLibrary {
public:
    explicit LateLibrary(const char* soname) : soname_(soname) {
        handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle_ == nullptr) {
            const char* why = ::dlerror();
            error_ = why ? why : soname;
        }
    }

    //! Sets `fn` to the library's function `name`, or leaves it null.
    template <class Fn>
    void take(Fn& fn, const char* name) {
        static_assert(std::is_pointer_v<Fn>);
        fn = nullptr;
        if (handle_ == nullptr) return;
        fn = reinterpret_cast<Fn>(::dlsym(handle_, name));
        if (fn == nullptr && error_.empty()) error_ = soname_ + " has no " + name;
    }

    //! True when the library itself was found and opened.
    bool opened() const { return handle_ != nullptr; }

    //! Empty when the library and every function taken were found.
    const std::string& error() const { return error_; }

private:
    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

//! Keeps a library that is loaded already (one this library is linked with)
//! in the process when this library is unloaded, as a LateLibrary stays.
//! False when it is not loaded.
inline bool keep_loaded(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    if (handle == nullptr) return false;
    ::dlclose(handle);  // the mark stays with the library
    return true;
}

}  // namespace tarvex::platform
