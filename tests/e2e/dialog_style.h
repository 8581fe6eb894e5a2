#pragma once
// A report style that asks for a remark in its dialog before the report:
// written over every style of a test's copy of the sample database, so that
// whichever style a report chooses holds the dialog.
#include <string>

#include "data/connection.h"
#include "data/query.h"

namespace tarvex::test {

//! The dialog's caption (the window the user sees) and its default remark.
inline constexpr const char* kDialogCaption = "打印条件";
inline constexpr const char* kDefaultRemark = "默认备注";

inline void give_every_style_a_dialog(const std::string& connection) {
    const std::string json = R"({"format": "tarvex-template", "document_name": "带对话框的报告",
      "pages": [{"bands": [{"kind": "report_title", "height": 30, "objects": [
        {"kind": "text", "name": "Patient", "w": 120, "h": 8, "text": "姓名:[db_pat.\"姓名\"]"},
        {"kind": "text", "name": "Remark", "y": 10, "w": 120, "h": 8, "text": "备注:[备注]"}]}]}],
      "dialogs": [{"name": "Dialog1", "caption": ")" + std::string(kDialogCaption) + R"(", "controls": [
        {"kind": "edit", "name": "备注", "caption": "备注", "value": ")" + std::string(kDefaultRemark) + R"("}]}]})";
    data::Connection c;
    c.set_connection_string(connection);
    c.open();
    data::Query q("styles", &c);
    q.set_sql("update Lab_RptStyle set RptStyleContent = :content");
    q.set_param("content", data::Value::blob(data::Blob(json.begin(), json.end())));
    q.execute();
}

}  // namespace tarvex::test
