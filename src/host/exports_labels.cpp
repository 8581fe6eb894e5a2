// Label and list exports: specimen labels of a request, specimen lists and
// custom reports over the caller's own statements.
#include <string>

#include "host/export_guard.h"
#include "host/exports.h"
#include "host/lifecycle.h"
#include "report/codes.h"
#include "report/dm_main.h"

using tarvex::host::EnsureDataModule;
using tarvex::host::guarded;
using tarvex::host::LogExportFailure;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

namespace {

namespace rp = tarvex::report;

int print_label(const char* export_name, const char* request_no, int style_id, int mode, int fourth,
                const char* printer_name, bool engine_printer, const char* param_text) {
    return guarded(
        static_cast<int>(rp::rcStyleRunError),
        [&] {
            Tdmd_main& dm = EnsureDataModule();
            const std::string printer = engine_printer ? dm.rm_report.printer_name() : text_arg(printer_name);
            return dm.PrintBarcodeLabel(text_arg(request_no), style_id, mode, fourth, printer,
                                        text_arg(param_text));
        },
        [export_name](const std::string& m) { LogExportFailure(export_name, m); });
}

int print_list(const char* export_name, const char* request_ids, int style_id, int mode,
               const char* param_text, const char* printer_name, bool engine_printer) {
    return guarded(
        static_cast<int>(rp::rcFailed),
        [&] {
            Tdmd_main& dm = EnsureDataModule();
            const std::string printer = engine_printer ? dm.rm_report.printer_name() : text_arg(printer_name);
            std::string message;  // not handed to the host
            return dm.PrintSpecimenList(text_arg(request_ids), style_id, mode, text_arg(param_text), printer,
                                        message);
        },
        [export_name](const std::string& m) { LogExportFailure(export_name, m); });
}

}  // namespace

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

int f_appreport(const char* request_ids, int style_id, int mode, const char* param_text,
                const char* /*ignored*/) {
    return print_list("f_appreport", request_ids, style_id, mode, param_text, nullptr, true);
}

int f_barprint(const char* request_ids, int style_id, int mode, int /*ignored*/, const char* param_text,
               const char* printer_name, const char* /*ignored*/) {
    return print_list("f_barprint", request_ids, style_id, mode, param_text, printer_name, false);
}

int f_customreport(int style_id, int mode, const char* sql1, const char* sql2, const char* sql3,
                   const char* sql4, const char* sql5, const char* param_text, const char* /*ignored*/) {
    return guarded(
        static_cast<int>(rp::rcFailed),
        [&] {
            Tdmd_main& dm = EnsureDataModule();
            std::string message;  // not handed to the host
            return dm.PrintCustomReport(style_id, mode, text_arg(sql1), text_arg(sql2), text_arg(sql3),
                                        text_arg(sql4), text_arg(sql5), text_arg(param_text), message);
        },
        [](const std::string& m) { LogExportFailure("f_customreport", m); });
}
