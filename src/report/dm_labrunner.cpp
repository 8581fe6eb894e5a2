// The output end of every laboratory-report job: the style's template loaded
// over the job's data, result variables and page settings applied, then
// printed, previewed, designed or exported; and the designer entry for a
// laboratory style over empty data.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/public.h"
#include "engine/report.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/paths.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"

namespace tarvex::report {
namespace {

constexpr int kPageImagesTaken = 5;

bool all_modifiers_held() { return platform::modifier_keys().all(); }

bool folder_exists(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(platform::native_path(folder), ec);
}

data::Blob read_bytes(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    return data::Blob(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Answers the page count of the prepared report, or an rc code when the style row cannot be read
// or is missing, when an export refuses, or when the run throws. The job's callers count a
// negative answer as a failed run.
int Tdmd_main::RunLabReport(std::int32_t style_id, int mode, bool design_when_missing,
                            const std::string& name) {
    // Both are declared outside the first try because they are used after it. scale matters only
    // to the page-images export, and found chooses between the missing-style path and the run.
    int scale = 0;
    bool found = false;
    try {
        job_.StyleId = style_id;
        found = LoadStyleRow(style_id);
        engine::SetReportVariable("操作员姓名", caller_.OperatorName);
        // The option RPTPICScaleX gives the scale of page images, with "2" as the text used when
        // the option is not set.
        scale = common::StrToIntIfNumeric(
            GetSysOptionOrDefault("LIS", "RPTPICScaleX", "合并报告导出图片比例", "2"));
    } catch (const std::exception& e) {
        WritePrintLog(name + "报告单操作失败,错误信息:" + e.what());
        return rcReportError;
    }
    // This line is logged whether or not the style row was found.
    WritePrintLog("报告单格式:" + std::to_string(style_id));

    if (!found) {
        WritePrintLog("未找到打印格式,编号:" + std::to_string(style_id));
        // Only DesignLabReportStyle passes true here. It opens an empty new report in the
        // designer. A failure in that step is only logged, and the answer stays rcStyleNotFound
        // either way.
        if (design_when_missing) {
            try {
                rm_report.new_report();
                rm_report.set_document_name("新建报告单格式");
                rm_report.design();
            } catch (const std::exception& e) {
                WritePrintLog(name + "报告单操作失败,错误信息:" + e.what());
            }
        }
        return rcStyleNotFound;
    }

    try {
        // The template is loaded over the job's data first. Then the row's style and printer are
        // taken, and the result variables are filled, all before any output starts.
        LoadTemplateOfRow();
        TakeStyleOfRow();
        SelectPrinter(page_.PrinterName);
        ApplyStyleTransferType();

        // This is the default document name. Print and preview replace it below.
        rm_report.set_document_name("报告单 " + name);
        // The report's name names its export files; file_in_folder keeps
        // them in their folder.
        if (mode != omDesign && !all_modifiers_held()) ApplyPageSettings();

        switch (mode) {
            // Both print modes print the same way here. Whether the print is recorded is up to the
            // caller: PrintLabReport records one only for omPrint. The spooled document carries
            // the bare name.
            case omPrint:
            case omPrintNoRecord:
                rm_report.set_document_name(name);
                rm_report.print();
                break;
            case omPreview: {
                // Gives the empty text when aq_main has no rows or lacks the column. For example,
                // a header without 样本号 shows "样本号 []".
                const auto header = [&](const char* column) {
                    return aq_main.is_empty() || aq_main.field_index(column) < 0
                               ? std::string()
                               : aq_main.field(column).to_text();
                };
                rm_report.set_document_name("报告单 [" + name + "] 报告单元 [" + header("报告单元名称") +
                                            "] 样本号 [" + header("样本号") + "]");
                // Holding every modifier key opens the designer instead of the preview.
                if (all_modifiers_held())
                    rm_report.design();
                else
                    rm_report.show();
                break;
            }
            case omDesign:
                rm_report.design();
                break;
            default:
                // Every other mode is an export. A code other than rcOk is returned at once, so no
                // picture notices are logged and no page count is given. For example, an unknown
                // mode answers rcUnknownMode.
                if (const int exported = ExportLabReport(mode, name, scale); exported != rcOk) return exported;
                break;
        }
        LogPictureNotices(name);
        // A cancelled dialog is only logged here, and the answer is still the page count. The
        // job's callers check dialog_cancelled themselves.
        if (rm_report.dialog_cancelled()) WritePrintLog(name + "报告单对话框已取消,未输出");
        return rm_report.page_count();
    } catch (const std::exception& e) {
        // The pages of this run, if it got as far: the component was
        // cleared first.
        LogPictureNotices(name);
        WritePrintLog(name + "报告单操作失败,错误信息:" + e.what());
        return rcReportError;
    }
}

// Type "40" on a unit that is not split by group shows every sensitivity row. Any other non-blank
// type fills indexed result variables from aq_detail. A blank type does nothing. Worked case: type
// "40" on a unit whose rptdivbygroup is "1" fails the first test, and because "40" is not blank it
// fills variables with "40".
void Tdmd_main::ApplyStyleTransferType() {
    const std::string& trans_type = job_.OtherTransType;
    if (trans_type == "40" &&
        GetUnitOption(aq_main.is_empty() ? std::string() : aq_main.field("报告单元ID").to_text(), "rptdivbygroup",
                      "RU") != "1") {
        // Every sensitivity row is shown; no result variables.
        aq_med.set_filtered(false);
    } else if (!TrimBlanks(trans_type).empty()) {
        FillIndexedResultVariables(aq_detail, trans_type);
    }
}

// Answers rcOk, rcDirectoryFailed or rcUnknownMode. Exceptions from the engine or from
// ResolveExportFolder pass on to RunLabReport's handler, which answers rcReportError.
int Tdmd_main::ExportLabReport(int mode, const std::string& name, int page_image_scale) {
    switch (mode) {
        case omExportJpeg: {
            // The folder is the configured ExportPicPath, or else the lispic ini key
            // "exportpdfpath" with HostDir + "exportpic" as its default.
            const std::string folder = ResolveExportFolder(exports_.ExportPicPath, "exportpdfpath", "exportpic");
            // The folder is made only when it is absent. The answer of EnsureDirectory is not
            // checked on this path.
            if (!folder_exists(folder)) common::EnsureDirectory(folder);
            rm_report.prepare();
            // JPEG exports always use scale 1.0, both as recorded in exports_ and as set in the
            // engine.
            exports_.JpegScale = 1.0;
            rm_report.set_export_scale(1.0);
            NoteWrittenFiles(
                rm_report.export_to(engine::ExportFilter::Jpeg, platform::file_in_folder(folder, name + ".jpg")));
            return rcOk;
        }
        case omPageImages: {
            // The pages pass through a folder of the job's own: the export
            // folder holds the host's JPEG exports, under the very names
            // these pages get. Leaving this step in any way removes the
            // pages written there, and nothing else.
            platform::PrivateTempFolder pages("tarvex-pages-");
            // Page-width zoom is set before prepare so that the page images are rendered at that
            // zoom.
            rm_report.set_initial_zoom(engine::Report::Zoom::PageWidth);
            rm_report.prepare();
            exports_.JpegScale = page_image_scale;
            rm_report.set_export_scale(page_image_scale);
            // Every file the export writes is handed to the temporary folder, which removes
            // whatever is left when it goes out of scope.
            for (const std::string& file : rm_report.export_to(
                     engine::ExportFilter::Jpeg, platform::file_in_folder(pages.path(), name + ".jpg")))
                pages.own(file);
            // Only the first pages are handed on.
            for (int page = 1; page <= kPageImagesTaken; ++page) {
                // Each page is looked up under the report name plus FourDigits of its page number.
                // Pages that do not exist are skipped, so a two-page report adds two rows.
                const std::string native = platform::file_in_folder(pages.path(), name + FourDigits(page) + ".jpg");
                if (!std::filesystem::exists(native)) continue;
                // Numbering continues the list. With three rows already in ds_reportlist, this
                // page gets reportid 4.
                const int number = ds_reportlist.record_count() + 1;
                ds_reportlist.append();
                ds_reportlist.set_value("reportid", data::Value::integer(number));
                ds_reportlist.set_value("report", data::Value::blob(read_bytes(native)));
                ds_reportlist.post();
                WritePrintLog(native);
                // The file is removed once its bytes are stored in the row.
                pages.remove(native);
            }
            return rcOk;
        }
        case omExportPdf: {
            // The folder is the configured ExportPdfPath, or else the lispic ini key
            // "exportjpgpath" with HostDir + "exportjpgpath" as its default.
            const std::string folder =
                ResolveExportFolder(exports_.ExportPdfPath, "exportjpgpath", "exportjpgpath");
            // A folder that exists but takes no files fails as one that
            // cannot be made, before anything is prepared.
            if (!PrepareExportFolder(folder)) return rcDirectoryFailed;
            const std::string file = platform::file_in_folder(folder, name + ".pdf");
            WritePrintLog("PDF文件名称:" + file);
            // prepare runs only after the folder check, so a refused folder leaves nothing
            // prepared.
            rm_report.prepare();
            NoteWrittenFiles(rm_report.export_to(engine::ExportFilter::Pdf, file));
            return rcOk;
        }
        default:
            return rcUnknownMode;
    }
}

// A non-empty configured folder wins over the ini value. A result made only of blanks throws,
// which RunLabReport answers as rcReportError.
std::string Tdmd_main::ResolveExportFolder(const std::string& configured, const char* ini_key,
                                           const char* default_name) {
    const std::string folder =
        !configured.empty() ? configured : IniValue("lispic", ini_key, session_.HostDir + default_name, 0);
    // An export folder that names nothing cannot be written to.
    if (TrimBlanks(folder).empty()) throw Error("导出目录为空");
    return folder;
}

// True only when EnsureDirectory answers 0 and the folder also takes files. Either failure logs
// the native path.
bool Tdmd_main::PrepareExportFolder(const std::string& folder) {
    if (common::EnsureDirectory(folder) == 0 && platform::folder_is_writable(platform::native_path(folder)))
        return true;
    WritePrintLog("创建目录:" + platform::native_path(folder) + " 失败,可能分区不存在或不可写!");
    return false;
}

// Writes one log line per picture notice of the prepared report. left_out chooses between the line
// for "cannot be shown" and the line for "too large, read at display size".
void Tdmd_main::LogPictureNotices(const std::string& name) {
    for (const engine::PictureNotice& n : rm_report.prepared().picture_notices)
        WritePrintLog(name + (n.left_out ? "报告单图片无法显示:" : "报告单图片过大,按显示大小读取:") + n.object +
                      "(" + n.source + ") " + n.what);
}

// Reads the style number, opens the report's queries with key "0" so the designer sees their
// fields, then runs the style in design mode. A missing style opens a new empty report.
int Tdmd_main::DesignLabReportStyle(const std::string& style_id_text) {
    try {
        HideAllReportDataSets();
        for (const char* name : {"db_pat", "db_detail", "db_med", "sign_testman", "sign_checkman",
                                 "sign_releaseman", "sign_rechkman"})
            rm_report.set_dataset_visible(name, true);
        job_.RptClass = "LIS";
        const std::string id_text = TrimBlanks(style_id_text);
        // Parsed without exceptions of its own: "abc" must be logged as what
        // it is, not as the name of a library function.
        const char* first = id_text.data();
        const char* const last = id_text.data() + id_text.size();
        // from_chars accepts no leading '+', so one '+' is skipped here. The check below then
        // rejects "+-5", while "-5" passes straight to from_chars.
        if (first != last && *first == '+') ++first;
        long long id = 0;
        const auto parsed = std::from_chars(first, last, id);
        // This rejects empty text, trailing characters (for example "12a", where ptr stops before
        // "a") and anything outside int32 (for example "3000000000").
        if (first == last || (first != id_text.data() && *first == '-') || parsed.ec != std::errc() || parsed.ptr != last || id < INT32_MIN || id > INT32_MAX)
            throw Error("样式编号不是整数:" + style_id_text);
        job_.StyleId = static_cast<std::int32_t>(id);
        // The database is connected only after the number has parsed.
        if (!con_main.connected() && ConnectDatabase("", "", "") != 0) return rcNoDatabase;

        const std::string zero = "0";
        OpenSql(aq_main, "获取报告单", "EXEC SP_LIS_GETREPORTINFO :id", {{"id", data::Value::text(zero)}});
        for (data::Query* q : {&aq_med, &aq_pic, &aq_resultflag, &aq_detail}) OpenQueryWithParam(*q, zero);
        const std::pair<data::Query*, const char*> signs[] = {
            {&aq_sign1, "检验者工号"}, {&aq_sign2, "审核者工号"}, {&aq_sign3, "复审者工号"}, {&aq_sign4, "发布者工号"}};
        for (const auto& [query, column] : signs) {
            // The user number is the empty text when aq_main has no row or lacks the column.
            const std::string user = aq_main.is_empty() || aq_main.field_index(column) < 0
                                         ? std::string()
                                         : aq_main.field(column).to_text();
            OpenQueryWithParam(*query, user);
        }
        // The empty name makes the document name "报告单 ".
        return RunLabReport(job_.StyleId, omDesign, true, "");
    } catch (const std::exception& e) {
        WritePrintLog(std::string("报告单操作失败,错误信息:") + e.what());
        return rcReportError;
    }
}

}  // namespace tarvex::report
