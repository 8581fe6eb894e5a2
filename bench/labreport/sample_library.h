/*
 * Sets up, once per process, a temporary folder holding a copy of the sample SQLite database, and
 * the library loaded from the build tree and connected to that copy. Both objects are
 * function-local statics built on first use. Library's constructor calls workspace(), so the
 * folder and the environment variables exist before f_lisinit runs. Exports go to the pdf and jpg
 * subfolders of the workspace.
 */
#pragma once
// The sample database copied into a private folder and the library loaded
// and connected as a host loads it, for the lab-report benchmarks.
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/exports.h"

namespace tarvex::bench {

namespace fs = std::filesystem;


// A private folder with a copy of the sample database.
struct Workspace {
    Workspace() {
        std::string tmpl = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX suffix in place, so it needs the string's writable buffer; a
        // failure throws before anything is created.
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
        dir = tmpl;
        fs::create_directories(dir / "root");
        fs::copy_file(fs::path(TARVEX_BINARY_DIR) / "sample/lis.db", dir / "lis.db");
        ::setenv("TARVEX_HOST_DIR", dir.c_str(), 1);
        ::setenv("TARVEX_ROOT", (dir / "root").c_str(), 1);
        ::setenv("TARVEX_KEYS", "none", 1);
    }
    ~Workspace() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if removal fails.
        fs::remove_all(dir, ec);
    }
    std::string connection() const { return "Provider=SQLite;Data Source=" + (dir / "lis.db").string(); }
    fs::path dir;
};

inline Workspace& workspace() {
    static Workspace w;
    return w;
}

struct Library {
    Library() {
        handle = ::dlopen(TARVEX_BINARY_DIR "/lib/libtarvexdll.so", RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(::dlerror());
        lisinit = reinterpret_cast<decltype(&f_lisinit)>(::dlsym(handle, "f_lisinit"));
        setsysparm = reinterpret_cast<decltype(&f_setsysparm)>(::dlsym(handle, "f_setsysparm"));
        tarvex = reinterpret_cast<decltype(&f_tarvex)>(::dlsym(handle, "f_tarvex"));
        // Any nonzero result from f_lisinit is treated as a failure and throws.
        if (lisinit(workspace().connection().c_str(), "", "") != 0) throw std::runtime_error("f_lisinit");
        const std::string params = "<EXPORTPDFPATH>" + (workspace().dir / "pdf").string() +
                                   "</EXPORTPDFPATH><EXPORTPICPATH>" + (workspace().dir / "jpg").string() +
                                   "</EXPORTPICPATH>";
        setsysparm(params.c_str());
    }
    void* handle = nullptr;
    decltype(&f_lisinit) lisinit = nullptr;
    decltype(&f_setsysparm) setsysparm = nullptr;
    decltype(&f_tarvex) tarvex = nullptr;
};

inline Library& library() {
    static Library l;
    return l;
}

}  // namespace tarvex::bench
