// The helpers through which jobs run SQL: a probe of the connection before
// each statement, one reopen when it fails, and a print-log line for every
// failure instead of an error reaching the job.
#include <algorithm>

#include "common/public.h"
#include "platform/error.h"
#include "report/dm_main.h"

namespace tarvex::report {
namespace {

bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::string message_of(const std::exception& e) { return e.what(); }

// Closes the query and gives it its statement and parameter values.
void prepare(data::Query& query, data::Connection& connection, const std::string& sql,
             const std::vector<data::Param>& params) {
    query.close();
    query.set_connection(&connection);
    query.set_sql(sql);
    for (const data::Param& p : params) query.set_param(p.name, p.value);
}

}  // namespace

int Tdmd_main::CheckConnection() {
    // Inside a transaction a reopen would roll back what it wrote and run the
    // rest outside it, half of a script section, or a version number without
    // its section. A lost connection fails the next statement instead, and
    // the transaction's owner rolls back.
    if (con_main.in_transaction()) return 0;
    try {
        aq_temp.close();
        aq_temp.set_connection(&con_main);
        aq_temp.set_sql("select getdate()");
        aq_temp.open();
        return 0;
    } catch (...) {
        // The probe's own failure is not logged: the reopen decides.
    }
    try {
        con_main.close();
        con_main.open();
        return 0;
    } catch (const std::exception& e) {
        WritePrintLog("数据库连接失败!错误信息 " + message_of(e));
    } catch (...) {
        WritePrintLog("数据库连接失败!错误信息 unknown error");
    }
    return -1;
}

int Tdmd_main::OpenSql(data::Query& query, const std::string& label, const std::string& sql,
                       const std::vector<data::Param>& params) {
    if (CheckConnection() != 0) {
        WritePrintLog(label + "数据库连接失败!");
        return 0;
    }
    try {
        prepare(query, con_main, sql, params);
        query.open();
        return query.record_count();
    } catch (const std::exception& e) {
        query.close();
        WritePrintLog(label + "查询错误,语句:" + sql + " 错误原因:" + message_of(e));
        return -1;
    }
}

int Tdmd_main::ExecSql(data::Query& query, const std::string& label, const std::string& sql,
                       const std::vector<data::Param>& params, bool* refused_transaction) {
    if (CheckConnection() != 0) {
        WritePrintLog(label + "数据库连接失败!");
        return -1;
    }
    try {
        prepare(query, con_main, sql, params);
        query.execute();
        return 0;
    } catch (const std::exception& e) {
        query.close();
        const auto* error = dynamic_cast<const Error*>(&e);
        if (refused_transaction && error && error->code() == data::kErrorNeedsNoTransaction) {
            *refused_transaction = true;
            return -1;
        }
        WritePrintLog(label + "查询错误,语句:" + sql + " 错误原因:" + message_of(e));
        return -1;
    }
}

int Tdmd_main::OpenQueryWithParam(data::Query& query, const std::string& value) {
    query.set_connection(&con_main);
    query.close();
    if (is_blank(value)) return 0;
    try {
        query.close();
        if (query.param_count() > 0) query.set_param(0, data::Value::text(value));
        query.open();
        return query.record_count();
    } catch (const std::exception& e) {
        query.close();
        WritePrintLog("使用关键字" + value + "打开数据集" + query.name() + "失败!错误信息 " + message_of(e) +
                      ", 原始查询语句:" + query.sql());
        return -1;
    }
}

int Tdmd_main::WritePrintLog(const std::string& text) { return WritePrintLogLines({text}); }

int Tdmd_main::WritePrintLogLines(const std::vector<std::string>& parts) {
    try {
        if (is_blank(session_.HostDir)) session_.HostDir = "c:\\orvanelog\\";
        const std::string file = HostPath("打印日志.LOG");
        common::RotateLogFile(file, 3000);
        common::WriteLogLines(parts, file);
    } catch (...) {
        // A log line that cannot be written is dropped; the job goes on.
    }
    return 0;
}

void Tdmd_main::WriteCallLog(const std::string& text) noexcept {
    try {
        const std::string& host_dir = session_.HostDir;
        common::WriteLog(text, is_blank(host_dir) ? std::string("c:\\打印日志.log") : host_dir + "打印日志.LOG");
    } catch (...) {
    }
}

}  // namespace tarvex::report
