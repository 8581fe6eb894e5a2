// The blood bank's two forms: the blood issue form (出库单) of one issue
// number and the cross-match form (配血单) of one cross-match number. Both
// read their bags from a procedure of the blood-bank database into the two
// blood queries, look up the signatures of the staff named in the first row,
// render its QR code and hand the stored style to the style runner.
#include <string>
#include <vector>

#include "common/public.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

//! One signature of a form: the query that looks the user up, the column of
//! the feeding row holding the user number, and whether that value is trimmed.
struct SignatureSource {
    data::Query* query;
    const char* column;
    bool trimmed;
};

}  // namespace

//! What tells the two forms apart.
struct Tdmd_main::BloodForm {
    const char* report_class;
    const char* procedure;
    const char* option_code;
    const char* title_prefix;
    data::Query* first;   //!< opened first; feeds signatures and QR
    data::Query* second;
    std::vector<SignatureSource> signatures;
};

// The number is bound, not pasted into the EXEC text: a quote in it can then
// neither break the statement nor change what it runs. The two queries are
// declared without parameter parsing (they also carried whole procedure
// texts), so the job switches it on for its own statement.
int Tdmd_main::RunBloodForm(const BloodForm& form, const std::string& number, const std::string& printer_name,
                            std::int32_t style_id, int mode) {
    try {
        HideAllReportDataSets();
        ClearQrCode();
        for (const char* name : {"db_blood", "db_match", "sign_testman", "sign_checkman", "sign_rechkman",
                                 "sign_releaseman", "sign5"})
            rm_report.set_dataset_visible(name, true);
        job_.RptClass = form.report_class;

        if (!con_main.connected() && ConnectDatabase("", "", "") != 0) return rcNoDatabase;

        const std::string statement = std::string("EXEC ") + form.procedure + " :no";
        for (data::Query* q : {form.first, form.second}) {
            q->close();
            q->set_connection(&con_main);
            q->set_param_check(true);
            q->set_sql(statement);
            q->set_param("no", data::Value::text(number));
            q->open();
        }

        if (style_id == 0)
            style_id = common::StrToIntIfNumeric(GetSysOption("BLD", form.option_code));
        job_.StyleId = style_id;

        data::Query& feed = *form.first;
        if (!feed.is_empty()) {
            feed.first();
            for (const SignatureSource& s : form.signatures) {
                std::string value = feed.field(s.column).to_text();
                if (s.trimmed) value = TrimBlanks(value);
                OpenQueryWithParam(*s.query, value);
            }
        }

        RenderQrCode(feed);

        if (!TrimBlanks(printer_name).empty()) {
            SelectPrinter(printer_name);
            page_.PrinterName = printer_name;
        }
    } catch (const std::exception& e) {
        // Like every other job, a failure the host only sees as -1 leaves its
        // cause in the print log.
        WritePrintLog(form.title_prefix + number + "]打印失败,错误信息:" + e.what());
        return rcFailed;
    }

    // The style runner's file names are not the host's business here.
    std::string files;
    return RunStyleReport(job_.StyleId, mode, form.report_class, form.title_prefix + number + "]", files);
}

int Tdmd_main::PrintBloodIssueForm(const std::string& issue_no, const std::string& printer_name,
                                   std::int32_t style_id, int mode) {
    const BloodForm form{"BLD",
                         "sp_blood_getreportinfo",
                         "BLD_RPTSTYLEID",
                         "出库单[",
                         &AQ_blood,
                         &aq_match,
                         {{&aq_sign1, "血型检验", false},
                          {&aq_sign2, "审核者", false},
                          {&aq_sign3, "出库人", false},
                          {&aq_sign4, "操作人", false},
                          {&aq_sign5, "配血人工号", true}}};
    return RunBloodForm(form, issue_no, printer_name, style_id, mode);
}

int Tdmd_main::PrintCrossmatchForm(const std::string& match_id, const std::string& printer_name,
                                   std::int32_t style_id, int mode) {
    // The cross-match form has no issuer or operator: sign_releaseman and sign5
    // keep what the last issue form put there.
    const BloodForm form{"BLDMATCH",
                         "sp_blood_getmatchinfo",
                         "BLD_MATCHRPTID",
                         "配血单[",
                         &aq_match,
                         &AQ_blood,
                         {{&aq_sign1, "血型检验工号", false},
                          {&aq_sign2, "审核者工号", false},
                          {&aq_sign3, "配血人工号", false}}};
    return RunBloodForm(form, match_id, printer_name, style_id, mode);
}

}  // namespace tarvex::report
