// Report lists and report files for other hospital systems: a configured list
// statement answered as XML, and the reports of a tagged request rendered as
// PDF or JPEG files into a folder, answered as an XML file list.
//
// The file list names exactly the files the request wrote, in the order they
// were written: a folder search by report number would also hand over another
// report's files (2612010001 is the start of 26120100011), files left there by
// someone else, and the last pages of an earlier, longer JPEG export.
//
// Both answers are XML texts that the host receives in the system code page,
// without a declaration: callers compare the empty list exactly, tell a file
// list by its start "<RESULT><FILECOUNT>" and embed answers in documents of
// their own, where a declaration is an error. Every text taken from the
// database or the file system is escaped, so that a name with '&' or '<'
// cannot break the document; column names that XML cannot carry are rewritten
// (report_xml.h).
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/public.h"
#include "platform/paths.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/report_xml.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

const char* const kListOptionCode = "QOXAEXEREPORTLISTSQL";
const char* const kListOptionName = "外部调用获取打印列表";
const char* const kListOptionDescription =
    "PARAM1 - 5 对应入口函数的5个参数 返回结果集可根据调用公司需要自由定义";
const char* const kDefaultListStatement =
    "EXEC  SP_KOVEX6_获取报告列表 'PARAM1','PARAM2','PARAM3','PARAM4','PARAM5'";
const char* const kEmptyList = "<Reportlist><Reporids>没有您的报告单</Reporids></Reportlist>";
const char* const kNoReports = "未找到报告单信息";
const char* const kMissingColumns = "报告单列表缺少字段:";

// The files the exports of one report's run wrote, noted while it lives.
struct WrittenFiles {
    std::vector<std::string>*& target;
    std::vector<std::string> files;
    explicit WrittenFiles(std::vector<std::string>*& t) : target(t) { target = &files; }
    ~WrittenFiles() { target = nullptr; }
    WrittenFiles(const WrittenFiles&) = delete;
    WrittenFiles& operator=(const WrittenFiles&) = delete;
};

// A subfolder name from a request must name one folder inside the requested
// one: no separator, and not "." or "..".
bool plain_folder_name(const std::string& name) {
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

std::string Tdmd_main::GetReportList(const std::string& p1, const std::string& p2, const std::string& p3,
                                     const std::string& p4, const std::string& p5, int mode) {
    std::string statement = GetSysOption("LIS", kListOptionCode);
    if (statement == "NULLVALUE") {
        statement = kDefaultListStatement;
        SaveSysOption("LIS", kListOptionCode, kListOptionName, "通用", statement, statement,
                      kListOptionDescription);
    }
    // The caller's values are bound, never pasted: a value cannot add a
    // statement, read another table or end a literal. The statement runs as
    // the administrator configured it.
    const std::vector<std::string> values = {p1, p2, p3, p4, p5};
    WritePrintLog("获取列表语句:" + ListStatementText(statement, values));
    if (mode != 1) return {};
    const ListStatement list = BindListPlaceholders(statement, values);
    return QueryToXml(list.sql, "<Reportlist>", "<Reporids>", kEmptyList, list.params);
}

std::string Tdmd_main::EmptyReportListAnswer() { return kEmptyList; }

std::string Tdmd_main::QueryToXml(const std::string& statement, const std::string& root_tag,
                                  const std::string& row_tag, const std::string& empty_answer,
                                  const std::vector<data::Param>& params) {
    const auto closing = [](const std::string& tag) {
        if (TrimBlanks(tag).empty()) return std::string();
        std::string out;
        for (char c : tag) out += c == '<' ? std::string("</") : std::string(1, c);
        return out;
    };
    const std::string root = TrimBlanks(root_tag).empty() ? std::string() : root_tag;
    const std::string row = TrimBlanks(row_tag).empty() ? std::string() : row_tag;

    if (OpenSql(aq_xml, "报告列表", statement, params) <= 0) {
        aq_xml.close();
        return empty_answer;
    }
    std::vector<std::string> names;
    for (int c = 0; c < aq_xml.field_count(); ++c) names.push_back(XmlName(TrimBlanks(aq_xml.field_name(c))));

    std::string xml = root;
    for (aq_xml.first(); !aq_xml.eof(); aq_xml.next()) {
        xml += row;
        for (int c = 0; c < aq_xml.field_count(); ++c) {
            const std::string& name = names[static_cast<std::size_t>(c)];
            xml += "<" + name + ">" + XmlText(TrimBlanks(aq_xml.value(c).to_text())) + "</" + name + ">";
        }
        xml += closing(row);
    }
    xml += closing(root);
    return xml;
}

void Tdmd_main::NoteWrittenFiles(const std::vector<std::string>& files) {
    if (written_files_ != nullptr) written_files_->insert(written_files_->end(), files.begin(), files.end());
}

std::string Tdmd_main::ExportReportFiles(const std::string& request) {
    std::string folder = common::GetTagValue(request, "FILEPATH");
    if (!platform::ends_with_separator(folder)) folder += '\\';
    const std::string native_folder = platform::native_path(folder);
    std::error_code ec;
    if (!fs::is_directory(native_folder, ec)) return "无效的路径:" + native_folder;

    const bool subfolder = common::GetTagValue(request, "CREATESUBDIR") == "TRUE";
    const std::string main_id = common::GetTagValue(request, "MAINID");
    if (subfolder && !plain_folder_name(main_id))
        return "无效的路径:" + platform::native_path(folder + main_id + "\\");

    exports_.ExportPicPath = folder;
    exports_.ExportPdfPath = folder;
    if (subfolder) {
        folder += platform::file_name_part(main_id) + "\\";
        exports_.ExportPicPath = folder;
        exports_.ExportPdfPath = folder;
        // A folder that cannot be made fails the reports' export below.
        common::EnsureDirectory(folder);
    }
    const std::string file_type = common::GetTagValue(request, "FILETYPE");
    const int mode = file_type == "JPG" ? omExportJpeg : omExportPdf;
    const std::string system_name = common::GetTagValue(request, "SYSNAME");

    // The request is bound: a quote in it is data, and the connection text it
    // carries never becomes part of a logged statement.
    if (OpenSql(aq_temp1, "获取报告单列表", "EXEC  USP_获取报告列表 :request",
                {{"request", data::Value::text(request)}}) <= 0) {
        aq_temp1.close();
        return kNoReports;
    }

    // Rows without the columns the answer is made of would fail on the first
    // report; the caller is told which are missing rather than "no reports".
    std::string missing;
    for (const char* column : {"REPORTID", "REPORTTYPE", "TESTCONTENT"})
        if (aq_temp1.field_index(column) < 0) missing += (missing.empty() ? "" : ",") + std::string(column);
    if (!missing.empty()) {
        aq_temp1.close();
        WritePrintLog("获取报告单列表" + std::string(kMissingColumns) + missing);
        return kMissingColumns + missing;
    }

    const std::string answer_folder = platform::native_path(folder);
    std::string entries;
    int count = 0;
    try {
        for (aq_temp1.first(); !aq_temp1.eof(); aq_temp1.next()) {
            const std::string id = aq_temp1.field("REPORTID").to_text();
            const std::string type = aq_temp1.field("REPORTTYPE").to_text();
            const std::string content = aq_temp1.field("TESTCONTENT").to_text();
            WrittenFiles written(written_files_);
            const int result = PrintLabReport(id, mode, 0, system_name);
            if (result < 0) {
                aq_temp1.close();
                return id + "报告单生成失败,返回值:" + std::to_string(result);
            }
            for (const std::string& file : written.files) {
                const std::string name = fs::path(file).filename().string();
                ++count;
                entries += "<FILE><ROW>" + std::to_string(count) + "</ROW><REPORTID>" + XmlText(id) +
                           "</REPORTID><REPORTTYPE>" + XmlText(type) + "</REPORTTYPE><TESTCONTENT>" +
                           XmlText(content) + "</TESTCONTENT><FILENAME>" + XmlText(answer_folder + name) +
                           "</FILENAME></FILE>";
            }
        }
    } catch (...) {
        aq_temp1.close();
        throw;
    }
    aq_temp1.close();
    return "<RESULT><FILECOUNT>" + std::to_string(count) + "</FILECOUNT><FILES>" + entries +
           "</FILES></RESULT>";
}

}  // namespace tarvex::report
