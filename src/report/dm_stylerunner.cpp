// The generic output step of every job but the laboratory report, the
// designer's save handler that writes designed templates back into
// Lab_RptStyle, and its about handler.
#include <cstdio>
#include <ctime>
#include <string>

#include "common/message_box.h"
#include "common/public.h"
#include "data/field.h"
#include "engine/report.h"
#include "gui/window_module.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/paths.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "report/text_util.h"
#include "report/window_thread.h"

namespace tarvex::report {
namespace {

// Stored in RptStyleObject when a style has no object of its own; TakeStyleOfRow swaps it for the
// style's name when the row is read back.
const char* const kNoObjectMarker = "orvanemix custum report";
// Ids below this are treated as built-in styles: saving one without every modifier key held moves
// the design to a new id, and new ids start at 1001 or above.
constexpr std::int32_t kFirstUserStyle = 1000;

}  // namespace

void Tdmd_main::AttachDesignerHandlers() {
    // The module's windows: preview and designer for the report component,
    // the name prompt and the about dialogs for the designer's handlers, and
    // message boxes (a line on standard error while there is no display, or
    // when asked for from another thread than the windows').
    gui::module::install();
    GuardWindowHooks();
    common::set_message_box_handler([](const std::string& text) {
        if (OnWindowThread() && gui::module::display_available()) {
            gui::module::show_message(text);
            return;
        }
        // Without a usable window the text becomes a log line stamped with local time on standard
        // error, so a message is never lost and never blocks.
        const std::string line = common::BuildLogLine(text, platform::local_now().tm);
        std::fwrite(line.data(), 1, line.size(), stderr);
    });
    InputQuery = [](const std::string& caption, const std::string& prompt, const std::string& initial) {
        return gui::module::input_query(caption, prompt, initial);
    };
    ShowAboutDialog = [](bool extended, const std::string& release_date) {
        if (extended)
            gui::module::show_about_advc(release_date);
        else
            gui::module::show_about_box(release_date);
    };
    // The designer window calls these from its own event loop: no error may
    // leave them there. A failed save is shown; the designer stays open.
    rm_report.on_designer_save = [this](bool save_as, bool& saved) {
        try {
            RM_DESIGN1SaveReport(save_as, saved);
        } catch (const std::exception& e) {
            WritePrintLog(std::string("保存报告单格式失败:") + e.what());
            // Showing the message may itself fail, for example with no display; that failure is
            // swallowed so nothing leaves the designer's event loop.
            try {
                common::ShowMessage(std::string("保存报告单格式失败:") + e.what());
            } catch (...) {
            }
        }
    };
    // Any error from the about dialog is dropped silently, not even logged.
    rm_report.on_designer_about = [this] {
        try {
            RM_DESIGN1ShowAboutForm();
        } catch (...) {
        }
    };
    // What the report's objects noted while the pages were made (a value
    // that is no number) goes to the print log of the job.
    rm_report.on_note = [this](const std::string& note) { WritePrintLog(note); };
}

int Tdmd_main::RunStyleReport(std::int32_t style_id, int mode, const std::string& report_class,
                              const std::string& title, std::string& file_list,
                              const std::function<bool()>& open_data) {
    // Cleared first so every early return (no style row, dialog cancelled, open_data refusing)
    // hands back an empty list.
    file_list.clear();
    try {
        job_.StyleId = style_id;
        // No row for the id: the designer opens on a blank report of the requested class, and a
        // later save stores it under job_.StyleId.
        if (!LoadStyleRow(style_id)) {
            job_.RptClass = report_class;
            rm_report.new_report();
            rm_report.design();
            return rcNewStyleDesigned;
        }
        TakeStyleOfRow();
        LoadTemplateOfRow();
        rm_report.set_document_name(title);
        SelectPrinter(page_.PrinterName);

        // With data to open, window modes ask the report's dialogs and other modes take their
        // defaults; a cancel or a failed open ends the job as rcOk with no files.
        if (open_data) {
            const bool window = mode == omPrint || mode == omPrintNoRecord || mode == omPreview;
            if (!(window ? rm_report.ask_dialogs() : rm_report.use_dialog_defaults())) return rcOk;
            if (!open_data()) return rcOk;
        }

        std::string files;
        switch (mode) {
            case omPrint:
            case omPrintNoRecord:
                rm_report.print();
                break;
            case omPreview:
                // Preview with every modifier key held opens the designer instead of the preview
                // window.
                if (platform::modifier_keys().all())
                    rm_report.design();
                else
                    rm_report.show();
                break;
            case omDesign:
                rm_report.design();
                break;
            case omExportJpeg:
            case omExportHtml:
            case omExportPdf:
                // Only the PDF path can fail here, when its folder cannot be prepared.
                if (!ExportStyleReport(mode, title, files)) return rcDirectoryFailed;
                break;
            default:
                // Nothing is output; the template stays loaded.
                break;
        }
        LogPictureNotices(title);
        file_list = files;
        return rcOk;
    } catch (const std::exception& e) {
        WritePrintLog(std::string("操作错误:") + e.what());
        file_list.clear();
        return rcStyleRunError;
    }
}

// Pages are prepared once, then exported. The JPEG list names each page title + FourDigits(page) +
// ".jpg", not the name passed to export_to. The HTML list keeps the first file's own name and adds
// ".htm" names from page 2. Every entry ends with ';'. A PDF is one file with no trailing ';'.
bool Tdmd_main::ExportStyleReport(int mode, const std::string& title, std::string& files) {
    const std::string& host_dir = session_.HostDir;
    rm_report.prepare();
    switch (mode) {
        case omExportJpeg:
            rm_report.set_export_scale(exports_.JpegScale);
            rm_report.export_to(engine::ExportFilter::Jpeg, platform::file_in_folder(host_dir, title + ".jpg"));
            for (int page = 1; page <= rm_report.page_count(); ++page)
                files += platform::file_in_folder(host_dir, title + FourDigits(page) + ".jpg") + ";";
            return true;
        case omExportHtml: {
            // HTML pages keep the scale of the page.
            rm_report.set_export_scale(1.0);
            const std::string first = platform::file_in_folder(host_dir, title + ".html");
            rm_report.export_to(engine::ExportFilter::Html, first);
            files = first + ";";
            for (int page = 2; page <= rm_report.page_count(); ++page)
                files += platform::file_in_folder(host_dir, title + FourDigits(page) + ".htm") + ";";
            return true;
        }
        default: {
            // Any mode other than JPEG or HTML lands here and is written as PDF.
            const std::string folder = ResolveExportFolder(exports_.ExportPdfPath, "exportpdfpath", "exportpdfpath");
            if (!PrepareExportFolder(folder)) return false;
            const std::string file = platform::file_in_folder(folder, title + ".pdf");
            WritePrintLog("PDF文件名称:" + file);
            rm_report.export_to(engine::ExportFilter::Pdf, file);
            files = file;
            return true;
        }
    }
}

// Reopens aq_reportparm for one id. The row it leaves current is what TakeStyleOfRow,
// LoadTemplateOfRow and the save handler read, so it must run before them.
bool Tdmd_main::LoadStyleRow(std::int32_t style_id) {
    aq_reportparm.close();
    aq_reportparm.set_connection(&con_main);
    aq_reportparm.set_param("id", data::Value::integer(style_id));
    aq_reportparm.open();
    return !aq_reportparm.is_empty();
}

void Tdmd_main::TakeStyleOfRow() {
    job_.RptClass = aq_reportparm.field("rptclass").to_text();
    job_.OtherTransType = aq_reportparm.field("othertranstype").to_text();
    job_.StyleObject = aq_reportparm.field("RptStyleObject").to_text();
    if (job_.StyleObject == kNoObjectMarker) job_.StyleObject = aq_reportparm.field("RptStyleName").to_text();
}

void Tdmd_main::LoadTemplateOfRow() {
    // Emptied first so nothing of the previously loaded template survives into this one.
    rm_report.clear();
    rm_report.load_from_blob(aq_reportparm.field("RptStyleContent").as_blob());
}

// No class, no title and no open_data, so no report dialogs are asked.
int Tdmd_main::OpenStyleDesigner(std::int32_t style_id, std::string& file_list) {
    return RunStyleReport(style_id, omDesign, "", "", file_list);
}

void Tdmd_main::RM_DESIGN1SaveReport(bool save_as, bool& saved) {
    (void)saved;  // left set: the designer treats every save as done
    JobState& job = job_;
    // temp.rmf in the host folder is written on every save, even one later abandoned at the name
    // prompt.
    rm_report.save_to_file(platform::file_in_folder(session_.HostDir, "temp.rmf"));

    std::string name;
    // Save-as, or a built-in id saved without every modifier key held, gets a new id and a new
    // name. Holding all of them overwrites the built-in row in place.
    if (save_as || (job.StyleId < kFirstUserStyle && !platform::modifier_keys().all())) {
        aq_report.close();
        aq_report.set_connection(&con_main);
        aq_report.open();
        std::int64_t highest = 0;
        // The id of the last row aq_report returns is taken as the highest.
        for (aq_report.first(); !aq_report.eof(); aq_report.next())
            highest = aq_report.field("RptStyleID").to_int();
        // Last id 1005 gives 1006; a last id of 37 gives 1001.
        job.StyleId = highest < kFirstUserStyle ? kFirstUserStyle + 1 : static_cast<std::int32_t>(highest + 1);

        std::string initial = job.RptClass + "_report" + std::to_string(job.StyleId);
        // Prompts until the name matches no row by same_name. Each clash suggests the entry plus
        // "_1", so "X" becomes "X_1", then "X_1_1". A cancel, a blank entry or no InputQuery
        // returns with nothing written to the database.
        for (;;) {
            std::optional<std::string> entered;
            if (InputQuery) entered = InputQuery("另存报表名称", "请输入新报表名称", initial);
            if (!entered || TrimBlanks(*entered).empty()) return;
            bool taken = false;
            for (aq_report.first(); !aq_report.eof() && !taken; aq_report.next())
                taken = data::same_name(aq_report.field("RptStyleName").to_text(), *entered);
            if (!taken) {
                name = *entered;
                break;
            }
            common::ShowMessage("当前报告单名称已存在,请重新输入报告单名称!");
            initial = *entered + "_1";
        }
        rm_report.save_to_file(platform::file_in_folder(session_.HostDir, name));
    }

    const data::DateTime now = GetServerTime();
    // An id of zero or below is never stored.
    if (job.StyleId <= 0) return;

    // For an existing row its stored name replaces `name`, and its stored object wins over the
    // job's unless it is empty.
    const bool exists = LoadStyleRow(job.StyleId);
    std::string stored_object;
    if (exists) {
        name = aq_reportparm.field("RptStyleName").to_text();
        stored_object = aq_reportparm.field("RptStyleObject").to_text();
    }
    // A blank name is built from class and id, e.g. class "X" and id 1001 give "X_report1001".
    if (TrimBlanks(name).empty()) name = job.RptClass + "_report" + std::to_string(job.StyleId);
    // An empty object is stored as the marker, which TakeStyleOfRow later reads back as the
    // style's name.
    if (job.StyleObject.empty()) job.StyleObject = kNoObjectMarker;
    const std::string object = stored_object.empty() ? job.StyleObject : stored_object;

    std::vector<data::Param> params = {
        {"id", data::Value::integer(job.StyleId)},
        {"cls", data::Value::text(job.RptClass)},
        {"trans", data::Value::text(job.OtherTransType)},
        {"name", data::Value::text(name)},
        {"obj", data::Value::text(object)},
        {"dt", data::Value::date_time(now)},
        {"content", data::Value::blob(rm_report.save_to_blob())},
    };
    aq_temp.close();
    aq_temp.set_connection(&con_main);
    // Update when the row exists, insert otherwise. Both store content kind 'RMF' and the current
    // design as a blob.
    aq_temp.set_sql(exists ? "update Lab_RptStyle set Rptclass =:cls, othertranstype =:trans, RptStyleName =:name, "
                             "RptStyleObject =:obj, rptcontentkind ='RMF', lastmodifydt =:dt, "
                             "RptStyleContent =:content where RptStyleID =:id"
                           : "insert into Lab_RptStyle (RptStyleID, Rptclass, othertranstype, RptStyleName, "
                             "RptStyleObject, rptcontentkind, lastmodifydt, RptStyleContent) "
                             "values (:id, :cls, :trans, :name, :obj, 'RMF', :dt, :content)");
    for (const data::Param& p : params) aq_temp.set_param(p.name, p.value);
    aq_temp.execute();
}

void Tdmd_main::RM_DESIGN1ShowAboutForm() {
    // Shift and Ctrl held together ask for the extended about dialog.
    const platform::ModifierKeys keys = platform::modifier_keys();
    if (ShowAboutDialog) ShowAboutDialog(keys.shift && keys.ctrl, session_.ReleaseDate);
}

}  // namespace tarvex::report
