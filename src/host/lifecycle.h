#pragma once
// The one data module of the process and the host folder rule.
#include <string>
#include <string_view>

namespace tarvex::report {
class Tdmd_main;
}

namespace tarvex::host {

//! The data module, created on first use (every export but func_evaluate2val
//! calls this first). It lives until the library is unloaded. Throws when it
//! cannot be created; the export's guard answers its failure value.
report::Tdmd_main& EnsureDataModule();

//! The data module when one exists (nothing is created).
report::Tdmd_main* ExistingDataModule() noexcept;

//! The host folder of a program path: the folder part, without its trailing
//! separator unless it is a root ("/", "C:\"); "." when the folder contains
//! "POWER" in any letter case. Empty for a path without a folder.
std::string HostDirectoryOf(std::string_view program_path);

//! The host program's folder by that rule. The setting TARVEX_HOST_DIR, when
//! set, is the host folder as given (without a trailing separator; the POWER
//! rule does not apply to it): a host that runs from a shared folder, and the
//! tests, put their config.ini elsewhere with it. Throws tarvex::Error when
//! the program's path cannot be read (no /proc, a path longer than the
//! system takes): f_lisinit then keeps the folder it has and logs why.
std::string GetHostDirectory();

//! f_lisinit's work, also the connect of each report-file request: the host
//! folder by GetHostDirectory, then the connect (0, or -1 with the reason in
//! the print log).
int InitializeHost(report::Tdmd_main& dm, const std::string& connection_string, const std::string& printer_name,
                   const std::string& ignored);

//! A print-log line about an export that failed, when a data module exists.
void LogExportFailure(std::string_view export_name, const std::string& message) noexcept;

}  // namespace tarvex::host
