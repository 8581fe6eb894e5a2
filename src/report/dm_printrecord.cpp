// Recording a printed laboratory report (print counters and a print-record
// row in one transaction), drawing sequence values, and the server's clock.
//
// Every value from outside is bound as a parameter: a source text or an
// operator name holding a quote is recorded as it is, and a report number
// that is not a number is refused before anything is drawn or written. A
// number is any that the statements would take inlined, "12.5" and "-3"
// included: it matches no report and records nothing.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>

#include "common/public.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

const char* const kUpdateCounters =
    " update  lab_report  set LastPrint_DT =getdate(),Print_Count = isnull(Print_Count,0) + 1,"
    "exprint_count = isnull(exprint_count,0) + 1   where reportid =:reportid";

const char* const kInsertRecord =
    "insert into lab_reportlog(Rpt_LogID,ReportID,RptUnitID,SampleDate,SampleNo,RptLogType,LOG_DATE,"
    "ReportFlag,LOG_User,Computer_Name,LOG_Content,mac_address)\n"
    "  select :logid ,ReportID,RptUnitID,SampleDate,SampleNo,'03',getdate(),0,:operator,:computer,"
    ":content,:ip\n"
    "  from  lab_report  where  reportid =:reportid";

const char* const kReadCounters =
    "select Print_Count, exprint_count, LastPrint_DT from lab_report where reportid =:reportid";

// Lowers what kUpdateCounters raised. Another process may have printed the
// report in between: its count stays, and so does its last-print time.
const char* const kTakeBackCounters =
    "update lab_report set "
    "Print_Count = case when Print_Count is null or Print_Count <= 0 then Print_Count "
    "when Print_Count = 1 and :print_was_null = 1 then null else Print_Count - 1 end,"
    "exprint_count = case when exprint_count is null or exprint_count <= 0 then exprint_count "
    "when exprint_count = 1 and :ex_was_null = 1 then null else exprint_count - 1 end,"
    "LastPrint_DT = case when LastPrint_DT = :recorded_dt then :previous_dt else LastPrint_DT end "
    "where reportid =:reportid";

// The number a report-number text names: a whole number of up to 18 digits
// as an integer, any other numeric literal (a fraction, an exponent) as a
// floating value; nothing for a text that is no number.
std::optional<data::Value> report_number_value(const std::string& text) {
    const auto digit = [&](std::size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t first_digit = i;
    while (digit(i)) ++i;
    std::size_t digits = i - first_digit;
    bool whole = true;
    if (i < text.size() && text[i] == '.') {
        whole = false;
        ++i;
        const std::size_t fraction = i;
        while (digit(i)) ++i;
        digits += i - fraction;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        whole = false;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return std::nullopt;
        while (digit(i)) ++i;
    }
    if (i != text.size()) return std::nullopt;
    if (whole && digits <= 18) return data::Value::integer(std::stoll(text));
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return data::Value::floating(value);
}

// The statement as logged: its text and the values bound to it.
std::string statement_for_log(const data::Query& query) {
    std::string text = query.sql();
    for (const data::Param& p : query.params()) text += " [" + p.name + "=" + p.value.to_text() + "]";
    return text;
}

std::string message_of(const std::exception& e) { return e.what(); }

// Rolls back an open transaction; a failure to do so has nothing left to undo.
void rollback_quietly(data::Connection& connection) noexcept {
    try {
        connection.rollback();
    } catch (...) {
    }
}

}  // namespace

int Tdmd_main::ReadReportHeader(const std::string& report_no, const std::string& plain_label,
                                bool log_extended) {
    const std::string exparm = common::GetTagValue(session_.SysParams, "REPORTINFO_EXPARM");
    const std::string new_sp = common::GetTagValue(session_.SysParams, "NEW_SP");
    if (new_sp == "1" && !exparm.empty()) {
        if (log_extended) WritePrintLog("使用扩展存储过程");
        return OpenSql(aq_main, "获取报告信息", "EXEC SP_LIS_GETREPORTINFO_EX :id,:exparm",
                       {{"id", data::Value::text(report_no)}, {"exparm", data::Value::text(exparm)}});
    }
    return OpenSql(aq_main, plain_label, "EXEC SP_LIS_GETREPORTINFO :id",
                   {{"id", data::Value::text(report_no)}});
}

int Tdmd_main::RecordPrint(const std::string& report_no, const std::string& source_text,
                           RecordedPrint* recorded) {
    if (recorded) *recorded = RecordedPrint{};
    if (TrimBlanks(source_text).empty()) return rcOk;

    const std::string number = TrimBlanks(report_no);
    const std::optional<data::Value> bound_number = report_number_value(number);
    if (!bound_number) {
        WritePrintLog("更新标本打印状态失败,错误信息:报告单号不是数字:" + report_no);
        return rcFailed;
    }
    const data::Value& report_id = *bound_number;

    // A failed draw leaves no key to record under: nothing is written.
    const std::int64_t id = NextSequenceValue("TB_lab_reportlog", 1);
    if (id < 0) return rcFailed;

    const std::string computer = common::GetLocalComputerName();
    const std::string ip = common::GetLocalIPAddress();

    RecordedPrint written;
    written.report_id = report_id;
    aq_temp.close();
    aq_temp.set_connection(&con_main);
    try {
        if (!con_main.connected()) con_main.open();
        con_main.begin_transaction();
        if (recorded) {
            // What the print changes, read inside its transaction, so that a
            // failed print can put it back.
            aq_temp.set_sql(kReadCounters);
            aq_temp.set_param("reportid", report_id);
            aq_temp.open();
            if (!aq_temp.is_empty()) {
                written.print_count_was_null = aq_temp.value(0).is_null();
                written.exprint_count_was_null = aq_temp.value(1).is_null();
                written.last_print_before = aq_temp.value(2);
            }
            aq_temp.close();
        }
        aq_temp.set_sql(kUpdateCounters);
        aq_temp.set_param("reportid", report_id);
        aq_temp.execute();
    } catch (const std::exception& e) {
        WritePrintLog("更新标本打印状态失败,错误信息:" + message_of(e) + "SQL语句: " +
                      statement_for_log(aq_temp));
        rollback_quietly(con_main);
        return rcFailed;
    }

    try {
        aq_temp.set_sql(kInsertRecord);
        aq_temp.set_param("logid", data::Value::integer(id));
        aq_temp.set_param("operator", data::Value::text(caller_.OperatorName));
        aq_temp.set_param("computer", data::Value::text(computer));
        aq_temp.set_param("content", data::Value::text(source_text + "打印"));
        aq_temp.set_param("ip", data::Value::text(ip));
        aq_temp.set_param("reportid", report_id);
        const auto inserted = aq_temp.execute();
        if (recorded && inserted > 0) {
            aq_temp.close();
            aq_temp.set_sql(kReadCounters);
            aq_temp.set_param("reportid", report_id);
            aq_temp.open();
            if (!aq_temp.is_empty()) written.last_print_recorded = aq_temp.value(2);
            aq_temp.close();
            written.log_id = id;
        }
        con_main.commit();
    } catch (const std::exception& e) {
        rollback_quietly(con_main);
        WritePrintLog("记录打印日志失败,错误信息:" + message_of(e) + "SQL语句: " +
                      statement_for_log(aq_temp));
        return rcLogInsertFailed;
    }

    if (recorded) *recorded = written;
    // The report printed next shows the raised counters.
    ReadReportHeader(number, "获取报告单", false);
    return rcOk;
}

bool Tdmd_main::TakeBackPrint(const RecordedPrint& recorded, const std::string& report_no, int code) {
    if (recorded.log_id == 0) return false;
    aq_temp.close();
    aq_temp.set_connection(&con_main);
    try {
        if (!con_main.connected()) con_main.open();
        con_main.begin_transaction();
        // Only the row this print wrote: its key, its report, a print.
        aq_temp.set_sql(
            "delete from lab_reportlog where Rpt_LogID =:logid and ReportID =:reportid and RptLogType = '03'");
        aq_temp.set_param("logid", data::Value::integer(recorded.log_id));
        aq_temp.set_param("reportid", recorded.report_id);
        aq_temp.execute();
        aq_temp.set_sql(kTakeBackCounters);
        aq_temp.set_param("print_was_null", data::Value::integer(recorded.print_count_was_null ? 1 : 0));
        aq_temp.set_param("ex_was_null", data::Value::integer(recorded.exprint_count_was_null ? 1 : 0));
        aq_temp.set_param("recorded_dt", recorded.last_print_recorded);
        aq_temp.set_param("previous_dt", recorded.last_print_before);
        aq_temp.set_param("reportid", recorded.report_id);
        aq_temp.execute();
        con_main.commit();
    } catch (const std::exception& e) {
        rollback_quietly(con_main);
        WritePrintLog("撤销打印记录失败,报告单号:" + report_no + " 错误信息:" + message_of(e) + "SQL语句: " +
                      statement_for_log(aq_temp));
        return false;
    }
    WritePrintLog("打印失败,已撤销打印记录,报告单号:" + report_no + " 返回值:" + std::to_string(code));
    return true;
}

std::int64_t Tdmd_main::NextSequenceValue(const std::string& code, int step) {
    if (step < 1) step = 1;
    bool started = false;
    try {
        aq_temp.close();
        aq_temp.set_connection(&con_main);
        if (!con_main.connected()) con_main.open();
        con_main.begin_transaction();
        started = true;
        // The update comes first so that the transaction takes the write lock
        // before it reads: concurrent draws then wait for each other instead
        // of failing while upgrading a read to a write.
        aq_temp.set_sql("update  SYS_SEQUENCE set now_val  = now_val +:step  where SEQ_CODE =:code");
        aq_temp.set_param("step", data::Value::integer(step));
        aq_temp.set_param("code", data::Value::text(code));
        if (aq_temp.execute() == 0) {
            aq_temp.set_sql(
                "insert into  SYS_SEQUENCE (SEQ_CODE,now_val,is_loop) values(:code,:step,0)");
            aq_temp.set_param("code", data::Value::text(code));
            aq_temp.set_param("step", data::Value::integer(step));
            aq_temp.execute();
            con_main.commit();
            return step;
        }
        aq_temp.set_sql("select now_val  from  SYS_SEQUENCE  where  SEQ_CODE =:code");
        aq_temp.set_param("code", data::Value::text(code));
        aq_temp.open();
        const std::string text = aq_temp.is_empty() ? std::string() : aq_temp.value(0).to_text();
        aq_temp.close();
        std::size_t used = 0;
        std::int64_t value = 0;
        try {
            value = std::stoll(text, &used);
        } catch (const std::exception&) {
            used = std::string::npos;
        }
        if (text.empty() || used != text.size())
            throw std::invalid_argument("now_val is not a whole number: '" + text + "'");
        con_main.commit();
        return value;
    } catch (const std::exception& e) {
        aq_temp.close();
        WritePrintLog("获取ID号失败,原因:" + message_of(e));
        if (started) rollback_quietly(con_main);
        return -1;
    }
}

data::DateTime Tdmd_main::GetServerTime() {
    // The data layer reads every result client-side; there is no cursor
    // location to switch.
    data::DateTime when;
    try {
        aq_temp.close();
        aq_temp.set_connection(&con_main);
        aq_temp.set_sql("select  getdate()");
        aq_temp.open();
        const data::Value& v = aq_temp.value(0);
        std::optional<data::DateTime> parsed;
        if (const data::DateTime* dt = v.date_time_ptr())
            parsed = *dt;
        else
            parsed = data::DateTime::parse(v.to_text());
        if (!parsed) throw std::runtime_error("not a date and time: " + v.to_text());
        when = *parsed;
    } catch (...) {
        when = data::DateTime::now();
        when.hour = when.minute = when.second = when.millisecond = 0;
    }
    aq_temp.close();
    return when;
}

}  // namespace tarvex::report
