// The data module's result-field handlers: flag texts through the report
// unit's signs, calculated fields of the result rows, display texts.
#include "report/dm_main.h"
#include "report/result_flags.h"

namespace tarvex::report {

// Hands the flag lookup the aq_resultflag dataset, so the translation comes from whatever that
// dataset holds; as_word is passed through unchanged.
std::string Tdmd_main::TranslateResultFlag(const std::string& code, bool as_word) {
    return TranslateFlag(&aq_resultflag, code, as_word);
}

void Tdmd_main::aq_detailCalcFields(data::CalcRecord& record) { CalcResultRowFields(record); }

// Sets "id" to the row's record number before filling the shared result-row fields, so every row
// of aq_results carries its position.
void Tdmd_main::aq_resultsCalcFields(data::CalcRecord& record) {
    record.set("id", data::Value::integer(record.record_number()));
    CalcResultRowFields(record);
}

// aq_resultmed gets only its row number, under "ID", and none of the shared result-row fields.
void Tdmd_main::aq_resultmedCalcFields(data::CalcRecord& record) {
    record.set("ID", data::Value::integer(record.record_number()));
}

std::string Tdmd_main::aq_detailDSDesigner6GetText(const data::Value& value) {
    return TranslateResultFlag(value.to_text(), false);
}

std::string Tdmd_main::aq_detailDSDesigner9GetText(const data::Value& value) {
    return ReferenceRangeLines(value.to_text());
}

// Only the exact text "1" shows a flag, the translation of code "W"; "0", an empty value or any
// other text shows nothing.
std::string Tdmd_main::aq_detailDSDesigner7GetText(const data::Value& value) {
    return value.to_text() == "1" ? TranslateResultFlag("W", false) : std::string();
}

std::string Tdmd_main::aq_detailDSDesigner4GetText(const data::Value& value) {
    return value.to_text();
}

std::string Tdmd_main::aq_medDSDesigner37GetText(const data::Value& value) {
    return DrugNameText(value);
}

std::string Tdmd_main::strngfld202GetText(const data::Value& value) { return EmergencyText(value); }

std::string Tdmd_main::strngfld258GetText(const data::Value& value) { return EmergencyText(value); }

void Tdmd_main::AttachResultFieldHandlers() {
    // Wraps a member-function pointer in a callable that captures this, so each dataset's display
    // handler calls back into this module, which must outlive the datasets' use of them.
    auto text = [this](std::string (Tdmd_main::*handler)(const data::Value&)) {
        return [this, handler](const data::Value& v) { return (this->*handler)(v); };
    };
    // aq_result names the row handler too, but declares no calculated fields,
    // so its rows carry none and it gets no handler here.
    aq_detail.set_calc_handler([this](data::CalcRecord& r) { aq_detailCalcFields(r); });
    // aq_detail and aq_results share the flag and reference-range handlers, so both show the same
    // texts; only aq_detail adds the critical-value and text-result fields.
    aq_detail.set_display_handler("标志", text(&Tdmd_main::aq_detailDSDesigner6GetText));
    aq_detail.set_display_handler("参考范围", text(&Tdmd_main::aq_detailDSDesigner9GetText));
    aq_detail.set_display_handler("危急值标志", text(&Tdmd_main::aq_detailDSDesigner7GetText));
    aq_detail.set_display_handler("文字结果", text(&Tdmd_main::aq_detailDSDesigner4GetText));

    aq_results.set_calc_handler([this](data::CalcRecord& r) { aq_resultsCalcFields(r); });
    aq_results.set_display_handler("标志", text(&Tdmd_main::aq_detailDSDesigner6GetText));
    aq_results.set_display_handler("参考范围", text(&Tdmd_main::aq_detailDSDesigner9GetText));

    // aq_med only gets the drug-name text; aq_resultmed also gets row numbering.
    aq_med.set_display_handler("药敏名称", text(&Tdmd_main::aq_medDSDesigner37GetText));
    aq_resultmed.set_calc_handler([this](data::CalcRecord& r) { aq_resultmedCalcFields(r); });
    aq_resultmed.set_display_handler("药敏名称", text(&Tdmd_main::aq_medDSDesigner37GetText));

    // Both emergency-flag fields go through EmergencyText and show the same text for the same
    // value.
    aq_rptinfo.set_display_handler("急诊标志", text(&Tdmd_main::strngfld202GetText));
    aq_reportlist.set_display_handler("急诊标志", text(&Tdmd_main::strngfld258GetText));
}

}  // namespace tarvex::report
