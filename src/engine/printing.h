#pragma once
// Printers through CUPS. The server is the one libcups finds (CUPS_SERVER,
// client.conf, or the local socket).
#include <string>
#include <vector>

#include "engine/display_list.h"

namespace tarvex::engine {

//! Names of the printers (queues) the server offers, the default first.
//! Empty when there is no server or no printer.
std::vector<std::string> printer_names();

//! The default printer, or the first one when none is marked default, or
//! empty when there is none.
std::string default_printer();

//! Whether `name` is a printer of the server (compared without regard to
//! letter case, as queue names are).
bool printer_exists(const std::string& name);

struct PrintOptions {
    std::string printer;  //!< empty: default_printer()
    std::string title;    //!< job name; empty: the report's document name
    int copies = 1;       //!< 1..999
};

//! Sends all pages as one PDF job. Returns the CUPS job id. Throws Error with
//! the server's message when there is no printer or the job fails.
int print_report(const PreparedReport& report, const PrintOptions& options);

}  // namespace tarvex::engine
