/*
 * Loads the library from a path the caller gives and resolves four entry points. Connecting is
 * left to a separate connect call, so each process benchmark can pick its own database file and
 * export folder. Construction only loads and resolves; connect then calls f_lisinit and
 * f_setsysparm, in that order.
 */
#pragma once
// The library as a host loads it, for the process benchmarks.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "host/exports.h"

namespace bench {

struct HostLibrary {
    explicit HostLibrary(const std::string& path) {
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(::dlerror());
        lisinit = reinterpret_cast<decltype(&f_lisinit)>(::dlsym(handle, "f_lisinit"));
        setsysparm = reinterpret_cast<decltype(&f_setsysparm)>(::dlsym(handle, "f_setsysparm"));
        tarvex = reinterpret_cast<decltype(&f_tarvex)>(::dlsym(handle, "f_tarvex"));
        record = reinterpret_cast<decltype(&f_kovexupdatereport)>(::dlsym(handle, "f_kovexupdatereport"));
    }
    //! Connected to `database`, exports going to `folder`.
    void connect(const std::string& database, const std::string& folder) const {
        // The database path becomes an SQLite connection string; a nonzero result throws before
        // the export folder is set.
        if (lisinit(("Provider=SQLite;Data Source=" + database).c_str(), "", "") != 0)
            throw std::runtime_error("f_lisinit failed");
        setsysparm(("<EXPORTPDFPATH>" + folder + "</EXPORTPDFPATH>").c_str());
    }
    void* handle = nullptr;
    decltype(&f_lisinit) lisinit = nullptr;
    decltype(&f_setsysparm) setsysparm = nullptr;
    decltype(&f_tarvex) tarvex = nullptr;
    decltype(&f_kovexupdatereport) record = nullptr;
};

}  // namespace bench
