#pragma once
// ODBC driver libraries of Debian packages (libsqliteodbc, tdsodbc), through
// which tests reach a database file as an ODBC data source or try a server.
#include <filesystem>
#include <string>

namespace tarvex::test {

//! The driver library `file` (libsqlite3odbc.so, libtdsodbc.so) wherever the
//! multiarch folder is; empty when it is not installed.
inline std::string odbc_driver_path(const char* file) {
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
        const std::filesystem::path p = std::filesystem::path(dir) / file;
        if (std::filesystem::exists(p)) return p.string();
    }
    return {};
}

}  // namespace tarvex::test
