// Load and unload of the library, the single data module and the host folder.
//
// The Windows library initialised COM on the loading thread at attach and
// uninitialised it at detach; the database and report components here need no
// such apartment, so attach and detach have only the data module to care for.
#include "host/lifecycle.h"

#include <algorithm>
#include <memory>

#include "engine/report.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/late_library.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "report/dm_main.h"

namespace tarvex::host {
namespace {

report::Tdmd_main* dmd_main = nullptr;

// Attach and detach. A static object of the library is constructed when the
// library is loaded and destroyed when it is unloaded (dlclose or process
// exit), before the runtime finalises the rest of the library's statics that
// were constructed earlier.
class LibraryLifecycle {
public:
    LibraryLifecycle() noexcept {
        // The libraries that keep state of their own for the whole process
        // stay when this library is unloaded. The drawing libraries register
        // their types with GObject, which never unloads (a copy loaded again
        // would find them registered by the old one), and keep font and glyph
        // caches in their statics; SQLite keeps its memory and locks until
        // its shutdown, which a host that uses it itself must not see. Only
        // their caches would go, as lost memory.
        for (const char* soname : {"libpangocairo-1.0.so.0", "libpangoft2-1.0.so.0", "libpango-1.0.so.0",
                                   "libharfbuzz.so.0", "libcairo.so.2", "libfontconfig.so.1", "libfreetype.so.6",
                                   "libpixman-1.so.0", "libsqlite3.so.0"})
            platform::keep_loaded(soname);
        try {
            // The report variables must outlive the data module: statics are
            // destroyed in reverse order of construction, so they are made
            // first.
            engine::ReportVariables::instance();
        } catch (...) {
        }
    }
    ~LibraryLifecycle() {
        try {
            if (dmd_main != nullptr) {
                dmd_main->Uninitialize();
                delete dmd_main;  // the open connection closes with it
            }
        } catch (...) {
        }
        dmd_main = nullptr;
        // After the data module, whose report may still hold their objects.
        engine::release_process_caches();
    }
};

LibraryLifecycle lifecycle;

bool is_trim_char(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

report::Tdmd_main& EnsureDataModule() {
    if (dmd_main == nullptr) dmd_main = new report::Tdmd_main();
    return *dmd_main;
}

report::Tdmd_main* ExistingDataModule() noexcept { return dmd_main; }

std::string HostDirectoryOf(std::string_view path) {
    while (!path.empty() && is_trim_char(path.front())) path.remove_prefix(1);
    while (!path.empty() && is_trim_char(path.back())) path.remove_suffix(1);
    const std::size_t last = path.find_last_of("/\\:");
    if (last == std::string_view::npos) return {};
    std::string folder(path.substr(0, last + 1));
    // A root keeps its separator: "/", "C:\", "C:".
    const bool root = folder == "/" || (folder.size() <= 3 && folder.size() >= 2 && folder[1] == ':');
    if (!root && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    if (platform::ascii_ifind(folder, "POWER") != std::string_view::npos) return ".";
    return folder;
}

std::string GetHostDirectory() {
    std::string dir = platform::setting("TARVEX_HOST_DIR");
    if (!dir.empty()) {
        // The setting names the folder itself, used as given: the rule for a
        // program folder holding "POWER" is about where the host program runs
        // from, and a folder an administrator named (a shared .../PowerLab)
        // is not the current one. Only a trailing separator goes, as from a
        // program's folder.
        const bool root = dir == "/" || (dir.size() == 3 && dir[1] == ':');
        if (!root && dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
        return dir;
    }
    const std::string program = platform::host_program_path();
    if (program.empty()) throw Error("the host program's path cannot be read (/proc/self/exe)");
    return HostDirectoryOf(program);
}

int InitializeHost(report::Tdmd_main& dm, const std::string& connection_string, const std::string& printer_name,
                   const std::string& ignored) {
    return dm.Initialize(GetHostDirectory, connection_string, printer_name, ignored);
}

void LogExportFailure(std::string_view export_name, const std::string& message) noexcept {
    try {
        if (dmd_main != nullptr) dmd_main->WritePrintLog(std::string(export_name) + "调用失败:" + message);
    } catch (...) {
    }
}

}  // namespace tarvex::host
