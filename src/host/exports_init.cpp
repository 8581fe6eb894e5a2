// Initialisation exports: the host folder and the connection.
#include "host/export_guard.h"
#include "host/exports.h"
#include "host/lifecycle.h"
#include "report/dm_main.h"

using tarvex::host::guarded_export;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

int f_lisinit(const char* connection_string, const char* printer_name, const char* third) {
    return guarded_export("f_lisinit", -1, [&](Tdmd_main& dm) {
        return tarvex::host::InitializeHost(dm, text_arg(connection_string), text_arg(printer_name),
                                            text_arg(third));
    });
}

int f_lisunint(void) {
    // The connection and the data module stay until the library is unloaded.
    return guarded_export("f_lisunint", -1, [](Tdmd_main& dm) { return dm.Uninitialize(); });
}
