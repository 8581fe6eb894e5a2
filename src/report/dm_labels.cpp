// Specimen labels of one request: every label row published as numbered report
// variables with its Code 128 barcode-font text, the request's QR code, and
// the label style printed, previewed or designed by the job itself (labels
// have their own printer rule, so they do not go through the style runner).
#include <string>
#include <vector>

#include "common/public.h"
#include "engine/report.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/keys.h"
#include "report/codes.h"
#include "report/dm_main.h"

namespace tarvex::report {
namespace {

constexpr int kClearedSlots = 200;

// Barcode-font texts keep their start, check and stop characters (195..206)
// as characters: the variable is UTF-8, never code-page bytes.
std::string font_text(const std::string& number) {
    return platform::utf16_to_utf8(common::EncodeCode128C(number));
}

// A column's value as a report variable, which holds a whole number or a text;
// a null label value shows as the empty text.
engine::VariableValue variable_of(const data::Value& value) {
    if (const std::int64_t* i = value.int_ptr()) return *i;
    return value.to_text();
}

}  // namespace

int Tdmd_main::PrintBarcodeLabel(const std::string& request_no, std::int32_t style_id, int mode,
                                 std::int32_t /*ignored*/, const std::string& printer_name,
                                 const std::string& param_text) {
    HideAllReportDataSets();
    ClearQrCode();
    ClearParamTextVariables();
    rm_report.set_dataset_visible("db_reqinfo", true);
    if (!con_main.connected() && ConnectDatabase("", "", "") != 0) return rcNoDatabase;

    job_.RptClass = "BARCOMM";
    job_.StyleId = style_id;

    const int rows = OpenSql(aq_req, "", "EXEC SP_LIS_GETREQINFO :reqno",
                             {{"reqno", data::Value::text(request_no)}});
    if (mode != omDesign && rows <= 0) return rcRequestNotFound;

    try {
        const std::string first_number = PublishLabelRows();
        aq_req.first();
        RenderQrCode(aq_req);

        if (!LoadStyleRow(style_id)) {
            job_.RptClass = "BARCOMM";
            rm_report.new_report();
            rm_report.design();
            return rcNewStyleDesigned;
        }
        TakeStyleOfRow();
        ApplyParamText(param_text);
        LoadTemplateOfRow();
        SelectPrinter(page_.PrinterName);
        rm_report.set_document_name("条码 " + first_number);

        switch (mode) {
            case omPrint: {
                // The caller's printer wins for this print only; the engine
                // keeps the printer it had.
                const PrinterSelectionScope printer(*this, printer_name);
                rm_report.print();
                break;
            }
            case omPreview:
                if (platform::modifier_keys().all())
                    rm_report.design();
                else
                    rm_report.show();
                break;
            case omDesign:
                rm_report.design();
                break;
            default:
                // Nothing is output; the template stays loaded.
                break;
        }
        aq_req.close();
        return rcOk;
    } catch (const std::exception& e) {
        WritePrintLog(std::string("操作错误:") + e.what());
        return rcStyleRunError;
    }
}

std::string Tdmd_main::PublishLabelRows() {
    const int barcode = aq_req.field_index("条码号");
    if (barcode < 0) throw Error("字段 条码号 不存在");
    aq_req.first();
    const std::string first_number = aq_req.eof() ? std::string() : aq_req.value(barcode).to_text();
    engine::SetReportVariable("字体条码", common::IsNumber(first_number) ? font_text(first_number) : std::string());

    std::vector<std::string> columns;
    for (int c = 0; c < aq_req.field_count(); ++c) columns.push_back(aq_req.field_name(c));
    for (int i = 1; i <= kClearedSlots; ++i) {
        const std::string slot = std::to_string(i);
        engine::SetReportVariable("字体条码" + slot, std::string());
        for (const std::string& column : columns) engine::SetReportVariable(column + slot, std::string());
    }
    int label = 1;
    for (aq_req.first(); !aq_req.eof(); aq_req.next(), ++label) {
        const std::string slot = std::to_string(label);
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            engine::SetReportVariable(columns[c] + slot, variable_of(aq_req.value(c)));
        engine::SetReportVariable("字体条码" + slot, font_text(aq_req.value(barcode).to_text()));
    }
    return first_number;
}

}  // namespace tarvex::report
