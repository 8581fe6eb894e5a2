/*
 * Loads libcups the first time a printer is needed, lists its printer queues and sends a prepared
 * report to one of them as a single PDF job. cups() resolves every function pointer once and is
 * the only way the other functions reach the library, so a failed load surfaces as an Error at the
 * first call that needs it. printer_names, default_printer and printer_exists each fetch a fresh
 * destination list through Dests. print_report draws the PDF first, then resolves and checks the
 * printer, creates the job, streams the document and cancels the job if any step after creation
 * fails.
 */
#include "engine/printing.h"

#include <cups/cups.h>

#include <type_traits>

#include "engine/render.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/late_library.h"

namespace tarvex::engine {
namespace {

// libcups is loaded when a printer is first asked for: a process that only
// exports never maps it (nor what it brings: GnuTLS, Kerberos, Avahi).
struct Cups {
    // Each pointer has the exact type of the libcups function it is filled from, so calls through
    // it are type-checked like direct calls.
    decltype(&::cupsGetDests2) GetDests2 = nullptr;
    decltype(&::cupsFreeDests) FreeDests = nullptr;
    decltype(&::cupsLastError) LastError = nullptr;
    decltype(&::cupsLastErrorString) LastErrorString = nullptr;
    decltype(&::cupsServer) Server = nullptr;
    decltype(&::cupsAddOption) AddOption = nullptr;
    decltype(&::cupsFreeOptions) FreeOptions = nullptr;
    decltype(&::cupsCreateJob) CreateJob = nullptr;
    decltype(&::cupsCancelJob2) CancelJob2 = nullptr;
    decltype(&::cupsStartDocument) StartDocument = nullptr;
    decltype(&::cupsWriteRequestData) WriteRequestData = nullptr;
    decltype(&::cupsFinishDocument) FinishDocument = nullptr;
    std::string error;
};

// The load runs once per process as a function-local static; its error is kept, so every later
// call throws the same message again instead of retrying or handing out null pointers.
const Cups& cups() {
    static const Cups loaded = [] {
        Cups c;
        platform::LateLibrary lib("libcups.so.2");
        lib.take(c.GetDests2, "cupsGetDests2");
        lib.take(c.FreeDests, "cupsFreeDests");
        lib.take(c.LastError, "cupsLastError");
        lib.take(c.LastErrorString, "cupsLastErrorString");
        lib.take(c.Server, "cupsServer");
        lib.take(c.AddOption, "cupsAddOption");
        lib.take(c.FreeOptions, "cupsFreeOptions");
        lib.take(c.CreateJob, "cupsCreateJob");
        lib.take(c.CancelJob2, "cupsCancelJob2");
        lib.take(c.StartDocument, "cupsStartDocument");
        lib.take(c.WriteRequestData, "cupsWriteRequestData");
        lib.take(c.FinishDocument, "cupsFinishDocument");
        c.error = lib.error();
        return c;
    }();
    if (!loaded.error.empty()) throw Error("the printing library cannot be loaded: " + loaded.error);
    return loaded;
}

// Owns the destination list for one scope: the destructor frees exactly the count GetDests2
// returned, and copying is deleted so the list is never freed twice.
struct Dests {
    cups_dest_t* dests = nullptr;
    int count = 0;
    Dests() { count = cups().GetDests2(CUPS_HTTP_DEFAULT, &dests); }
    ~Dests() { cups().FreeDests(count, dests); }
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;
};

// Falls back to a fixed text when libcups leaves no message, null or empty.
std::string server_message() {
    const char* message = cups().LastErrorString();
    return message && *message ? message : "no answer from the print server";
}

// Why the printer list came back empty. libcups answers a server it cannot
// reach with the text of the errno its failed connection left behind ("Bad
// file descriptor"), which names no cause.
std::string no_printer_reason() {
    const char* name = cups().Server();
    const std::string server = std::string("the print server ") + (name && *name ? name : "(none named)");
    // The cause is chosen by the last IPP status: SERVICE_UNAVAILABLE means no connection, while
    // OK or NOT_FOUND means the server answered with an empty list.
    switch (cups().LastError()) {
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return server + " cannot be reached";
        case IPP_STATUS_OK:
        case IPP_STATUS_ERROR_NOT_FOUND: return server + " has no printer";
        default: return server + " answered: " + server_message();
    }
}

}  // namespace

// Only the default is inserted at the front; every other queue keeps the server's order behind it.
std::vector<std::string> printer_names() {
    Dests d;
    std::vector<std::string> names;
    for (int i = 0; i < d.count; ++i) {
        const cups_dest_t& dest = d.dests[i];
        if (dest.instance) continue;  // lpoptions instances are not queues
        if (dest.is_default) names.insert(names.begin(), dest.name);
        else names.emplace_back(dest.name);
    }
    return names;
}

// Relies on printer_names putting the default first; otherwise the front is the first listed
// queue.
std::string default_printer() {
    const std::vector<std::string> names = printer_names();
    return names.empty() ? std::string() : names.front();
}

// An empty name is rejected before the server is asked; each call fetches the list again.
bool printer_exists(const std::string& name) {
    if (name.empty()) return false;
    for (const std::string& n : printer_names())
        if (platform::ascii_iequals(n, name)) return true;
    return false;
}

int print_report(const PreparedReport& report, const PrintOptions& options) {
    // Checked before anything is drawn or sent, so a bad count costs no work on the server.
    if (options.copies < 1 || options.copies > 999)
        throw Error("copies must be 1 to 999, not " + std::to_string(options.copies));
    std::string title = options.title.empty() ? report.document_name : options.title;
    if (title.empty()) title = "Untitled";
    // The document is made before the job exists: a report that cannot be
    // drawn leaves no empty job behind on the server.
    const std::vector<std::uint8_t> pdf = pdf_bytes(report, PdfOptions{title, false});

    const std::string printer = options.printer.empty() ? default_printer() : options.printer;
    if (printer.empty()) throw Error("no printer is available: " + no_printer_reason());
    // libcups answers a job for an unknown queue with a file-system message;
    // say what is wrong instead.
    if (!printer_exists(printer))
        throw Error("printer " + printer + " is not known to the print server");

    cups_option_t* cups_options = nullptr;
    // The option list holds only the copy count and is freed right after CreateJob, its only user.
    int num_options = cups().AddOption("copies", std::to_string(options.copies).c_str(), 0, &cups_options);
    const int job = cups().CreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), num_options,
                                  cups_options);
    cups().FreeOptions(num_options, cups_options);
    // A job id of zero or less means the server refused the job.
    if (job <= 0)
        throw Error("print job for printer " + printer + " was refused: " + server_message());

    // The server message is read before the cancel so the error reports the failed step rather
    // than the cancel's own status; the lambda returns the Error for the caller to throw.
    const auto fail = [&](const std::string& what) {
        const std::string message = server_message();
        cups().CancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), job, 0);
        return Error(what + " (printer " + printer + "): " + message);
    };
    // The final 1 marks this as the last document of the job, so the job closes once
    // FinishDocument succeeds.
    if (cups().StartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        throw fail("print document could not be started");
    // The whole PDF goes in one write; anything other than CONTINUE cancels the job.
    if (cups().WriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(pdf.data()), pdf.size()) !=
        HTTP_STATUS_CONTINUE)
        throw fail("print document could not be sent");
    // IPP statuses up to OK_CONFLICTING are successes; anything higher is an error.
    if (cups().FinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) > IPP_STATUS_OK_CONFLICTING)
        throw fail("print document was not accepted");
    return job;
}

}  // namespace tarvex::engine
