#pragma once
// The library as a host sees it: loaded with dlopen from ../lib next to the
// program, each export looked up by name with the type of its declaration.
#include <stdexcept>
#include <string>

#include "host/exports.h"

namespace demo {

class HostLibrary {
public:
    //! Loads libtarvexdll.so from the lib folder beside the program's bin folder.
    HostLibrary();
    ~HostLibrary();
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    const std::string& path() const { return path_; }

    //! The export `name`, typed like its declaration: lookup<decltype(&f)>("f").
    template <class Function>
    Function lookup(const char* name) const {
        return reinterpret_cast<Function>(symbol(name));
    }

private:
    void* symbol(const char* name) const;

    std::string path_;
    void* handle_ = nullptr;
};

#define DEMO_EXPORT(library, name) (library).lookup<decltype(&name)>(#name)

}  // namespace demo
