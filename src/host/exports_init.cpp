// Initialisation exports: the host folder and the connection.
#include "host/export_guard.h"
#include "host/exports.h"
#include "host/lifecycle.h"
#include "report/dm_main.h"

using tarvex::host::EnsureDataModule;
using tarvex::host::guarded;
using tarvex::host::text_arg;

int f_lisinit(const char* connection_string, const char* printer_name, const char* third) {
    return guarded(
        -1,
        [&] {
            const std::string connection = text_arg(connection_string);
            const std::string printer = text_arg(printer_name);
            const std::string ignored = text_arg(third);
            tarvex::report::Tdmd_main& dm = EnsureDataModule();
            try {
                // Every f_lisinit puts the host folder back, undoing a LOGPATH.
                dm.HostFolder = tarvex::host::GetHostDirectory();
                dm.HostDir = dm.HostFolder;
            } catch (const std::exception& e) {
                dm.WritePrintLog(std::string("获取宿主程序目录错误") + e.what());
            }
            return dm.ConnectDatabase(connection, printer, ignored);
        },
        [](const std::string& message) { tarvex::host::LogExportFailure("f_lisinit", message); });
}

int f_lisunint(void) {
    // The connection and the data module stay until the library is unloaded.
    return guarded(-1, [] { return EnsureDataModule().Uninitialize(); });
}
