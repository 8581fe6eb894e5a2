// Label and list exports: specimen labels of a request, specimen lists and
// custom reports over the caller's own statements.
#include <string>

#include "host/export_guard.h"
#include "host/exports.h"
#include "report/codes.h"
#include "report/dm_main.h"

using tarvex::host::guarded_export;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

namespace {

namespace rp = tarvex::report;

// The printer a label or list export names: its own argument, or the one the
// report engine has selected (the exports without a printer argument).
std::string printer_of(Tdmd_main& dm, const char* printer_name, bool engine_printer) {
    // Exports flagged engine_printer read the engine's selected printer at the moment of the call,
    // inside the guard, so a printer chosen by an earlier call applies; the others pass their own
    // argument, where a null pointer becomes the empty text.
    return engine_printer ? dm.rm_report.printer_name() : text_arg(printer_name);
}

// Shared by the three label exports; the engine_printer flag picks where the printer comes from,
// and a null param_text gives no report variables from param text.
int print_label(const char* export_name, const char* request_no, int style_id, int mode, int fourth,
                const char* printer_name, bool engine_printer, const char* param_text) {
    // Label and list exports hand the guard different fallback codes: the style-run error here,
    // rcFailed for the lists and the custom report.
    return guarded_export(export_name, static_cast<int>(rp::rcStyleRunError), [&](Tdmd_main& dm) {
        return dm.PrintBarcodeLabel(text_arg(request_no), style_id, mode, fourth,
                                    printer_of(dm, printer_name, engine_printer), text_arg(param_text));
    });
}

int print_list(const char* export_name, const char* request_ids, int style_id, int mode,
               const char* param_text, const char* printer_name, bool engine_printer) {
    return guarded_export(export_name, static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        // The job's message is dropped, so the host learns only the integer answer.
        std::string message;  // not handed to the host
        return dm.PrintSpecimenList(text_arg(request_ids), style_id, mode, text_arg(param_text),
                                    printer_of(dm, printer_name, engine_printer), message);
    });
}

}  // namespace

// With no printer argument and no param text, the label goes to whatever printer the engine has
// selected, and the fourth integer is 0.
int f_barcode(const char* request_no, int style_id, int mode) {
    return print_label("f_barcode", request_no, style_id, mode, 0, nullptr, true, nullptr);
}

int f_barcode1(const char* request_no, int style_id, int mode, int fourth, const char* printer_name) {
    return print_label("f_barcode1", request_no, style_id, mode, fourth, printer_name, false, nullptr);
}

int f_barcode2(const char* request_no, int style_id, int mode, int fourth, const char* printer_name,
               const char* param_text) {
    return print_label("f_barcode2", request_no, style_id, mode, fourth, printer_name, false, param_text);
}

// Like f_barcode, the list uses the engine's selected printer; the trailing text is never read.
int f_appreport(const char* request_ids, int style_id, int mode, const char* param_text,
                const char* /*ignored*/) {
    return print_list("f_appreport", request_ids, style_id, mode, param_text, nullptr, true);
}

int f_barprint(const char* request_ids, int style_id, int mode, int /*ignored*/, const char* param_text,
               const char* printer_name, const char* /*ignored*/) {
    return print_list("f_barprint", request_ids, style_id, mode, param_text, printer_name, false);
}

// Null statements become empty texts, so a null sql1 answers like a blank one.
int f_customreport(int style_id, int mode, const char* sql1, const char* sql2, const char* sql3,
                   const char* sql4, const char* sql5, const char* param_text, const char* /*ignored*/) {
    return guarded_export("f_customreport", static_cast<int>(rp::rcFailed), [&](Tdmd_main& dm) {
        std::string message;  // not handed to the host
        return dm.PrintCustomReport(style_id, mode, text_arg(sql1), text_arg(sql2), text_arg(sql3),
                                    text_arg(sql4), text_arg(sql5), text_arg(param_text), message);
    });
}
