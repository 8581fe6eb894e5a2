#pragma once
// The report data module: the one object that holds the library's state and
// does its work. It owns the database connection, every query, the report
// component with its report datasets, and the job state that the exports set
// and the jobs read. One instance per process (host/lifecycle.h creates it on
// the first export call).
//
// Texts are UTF-8 inside; the system code page applies where a file or the
// host is reached (config.ini, the print log, the script file, the exports).
//
// The implementation is split by job family, one dm_*.cpp each: every group
// of operations below names its file, and README.md has the table.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"
#include "data/memory_dataset.h"
#include "data/query.h"
#include "engine/report.h"
#include "report/codes.h"

namespace tarvex::report {

class Tdmd_main {
public:
    Tdmd_main();
    ~Tdmd_main();
    Tdmd_main(const Tdmd_main&) = delete;
    Tdmd_main& operator=(const Tdmd_main&) = delete;

    // ---- job state, by concern --------------------------------------------------
    // All of it stays from one call to the next until a later call changes it;
    // the library's own code reaches it only through the operations below
    // (tests through tests/report/dm_inside.h).

    //! What the host and the connect set for every later job.
    struct SessionState {
        std::string HostDir;           //!< base folder of config.ini, logs, scripts, exports
        std::string HostFolder;        //!< the host folder f_lisinit found; relative LOGPATHs start there
        std::string RefusedLogPath;    //!< the LOGPATH last refused (logged once)
        std::string CompanyName;       //!< heading shown as 单位名称 / 医院名称
        std::string CompanyNameSaved;  //!< heading as read from the database
        std::string ReleaseDate;
        std::string SysParams;         //!< the whole tagged text of the last SetSysParams
        std::string StyleRuleName;     //!< pro_changereportstyle's style rule
        std::int32_t ReportMode = 0;   //!< only stored
    };
    //! The current job and the style it loaded.
    struct JobState {
        std::string RptClass;          //!< class text of the current job or style
        std::string OtherTransType;    //!< transfer type of the loaded style
        std::string StyleObject;       //!< style object text of the loaded style
        std::int32_t StyleId = 0;
    };
    //! Who made the last print call.
    struct CallerState {
        std::int32_t CallMode = 0;     //!< 1 workstation, 2 self-service or external
        std::string CallerKindText;    //!< "LIMS", "AUTO" or "EXET"; only stored
        std::string OperatorName;      //!< LOGINUSRNA or the caller's; cleared by every connect
    };
    //! Paper, orientation, margins and printer of later lab reports; the
    //! values here are those of a new module (the template's own kept).
    struct PageSettings {
        std::int32_t PaperSize = -99;  //!< Windows paper code; below 0 keeps the template's
        std::int32_t Orientation = 1;  //!< 2 landscape, else portrait
        double PaperWidth = 0.0;       //!< centimetres (paper size 256 only)
        double PaperHeight = 0.0;
        double MarginLeft = -99.0;     //!< millimetres; below 0 keeps the template's
        double MarginTop = -99.0;
        double MarginRight = -99.0;
        double MarginBottom = -99.0;
        std::string PrinterName;       //!< the printer the template loaders select
    };
    //! Where exports go and the scale of JPEG pages (the one setting of the
    //! export filters that varies: each lab-report run sets it, the style
    //! runner's JPEG pages take what the last run left).
    struct ExportSettings {
        std::string ExportPicPath;     //!< EXPORTPICPATH; cleared by every connect
        std::string ExportPdfPath;     //!< EXPORTPDFPATH; cleared by every connect
        double JpegScale = 2.0;
    };

    // ---- components ------------------------------------------------------------
    // The module's published components, under the names templates and the
    // tests find them by.
    data::Connection con_main;

    data::Query aq_main, aq_detail, aq_med, aq_pic, aq_result, aq_list, aq_resultflag;
    data::Query aq_sign1, aq_sign2, aq_sign3, aq_sign4, aq_sign5;
    data::Query aq_reportparm, aq_report, aq_opt, aq_sysopt, aq_items, aq_ru;
    data::Query AQ_blood, aq_match, aq_req, aq_reqlist;
    data::Query aq_custom1, aq_custom2, aq_custom3, aq_custom4, aq_custom5;
    data::Query aq_xml, aq_temp, aq_temp1;
    // Declared only to carry field handlers; no operation opens them.
    data::Query aq_results, aq_resultmed, aq_rptinfo, aq_reportlist;

    data::MemoryDataset ds_piclist, ds_reportlist, ads_qr;

    //! The report component; its report datasets are bound by name (db_pat,
    //! db_detail, ... RDB_CUSTOMDT5) to the queries above.
    engine::Report rm_report;

    //! Names of the report datasets, in the order they are bound.
    static const std::vector<std::string>& ReportDataSetNames();

    // ---- the module as a whole (dm_main.cpp) --------------------------------------
    int Uninitialize();
    //! Every report dataset but db_qr hidden, print dialog off; 0. db_qr keeps
    //! its visibility and its picture: a merged template shows the QR code of
    //! the reports its job has just read (the laboratory designer, which reads
    //! none, shows what the last job left). The jobs that draw no QR code of
    //! their own empty it with ClearQrCode when they start.
    int HideAllReportDataSets();
    //! The expression's value against the report variables as text; empty when
    //! it cannot be evaluated.
    std::string CalcReportExpression(const std::string& expression);

    // ---- connection and config.ini (dm_connection.cpp) ----------------------------
    //! f_lisinit: HostDir (and the base of relative LOGPATHs) := what
    //! `host_folder` answers, then ConnectDatabase. When `host_folder` throws,
    //! the print log says why and both stay as they were.
    int Initialize(const std::function<std::string()>& host_folder, const std::string& connection_string,
                   const std::string& printer_name, const std::string& ignored = {});
    //! 0 connected, -1 failed (a print-log line says why). A blank string keeps
    //! the connection's string, or builds one from config.ini when it has none.
    int ConnectDatabase(const std::string& connection_string, const std::string& printer_name,
                        const std::string& ignored = {});
    //! mode 0: read (a missing key, or one holding "ORVANE_NULLVALUE", is written
    //! with `value` as default); mode 1: write. Any file error answers `value`;
    //! a write that fails is logged (without the value).
    std::string IniValue(const std::string& section, const std::string& key,
                         const std::string& value, int mode);
    //! The password form of config.ini: "^" + three reversed digits per
    //! code-page byte. Unscrambling a text not in that form answers it as it is;
    //! a group that is not a number throws tarvex::Error (without the text).
    static std::string ScramblePassword(const std::string& text, bool decode);
    static std::string ReverseWideString(const std::string& text);
    int LoadCompanyName();

    // ---- query helpers and print log (dm_query.cpp) ------------------------------
    //! Probe, then open: record count; 0 when the probe and the reopen fail;
    //! -1 when the statement fails. `params` are bound by name.
    int OpenSql(data::Query& query, const std::string& label, const std::string& sql,
                const std::vector<data::Param>& params = {});
    //! Probe, then execute: 0 ran, -1 failed. With `refused_transaction`, a
    //! statement that cannot run inside the open transaction sets it and
    //! answers -1 without a log line (the caller runs it again outside one).
    int ExecSql(data::Query& query, const std::string& label, const std::string& sql,
                const std::vector<data::Param>& params = {}, bool* refused_transaction = nullptr);
    //! Opens a query with a fixed statement with its first parameter set to
    //! `value`: record count, 0 for a blank value, -1 on failure. No probe.
    int OpenQueryWithParam(data::Query& query, const std::string& value);
    //! "select getdate()" on aq_temp; on failure the connection is reopened
    //! once. 0 usable, -1 reopening failed.
    int CheckConnection();
    //! One line in HostDir + "打印日志.LOG" (rotated at 3,000,000 bytes); a line
    //! that cannot be written is dropped. Line breaks in the text are shown
    //! escaped (common::EscapeLineBreaks). Always 0.
    int WritePrintLog(const std::string& text);
    //! The call line of an external caller, appended to the print log of the
    //! host folder without rotating it (c:\打印日志.log while HostDir is
    //! blank); a line that cannot be written is dropped. The name is spelt as
    //! WritePrintLog spells it: names differ by letter case on this file
    //! system, and the call lines belong in the same file as the jobs' lines.
    void WriteCallLog(const std::string& text) noexcept;

    // ---- options (dm_options.cpp) -------------------------------------------------
    //! "NULLVALUE" when the option has no row.
    std::string GetSysOption(const std::string& sys_no, const std::string& option_code);
    std::string GetSysOptionOrDefault(const std::string& sys_no, const std::string& option_code,
                                      const std::string& option_name,
                                      const std::string& default_value);
    std::string SaveSysOption(const std::string& sys_no, const std::string& option_code,
                              const std::string& option_name, const std::string& option_type,
                              const std::string& option_value, const std::string& default_value,
                              const std::string& description);
    //! Empty when the object has no such option.
    std::string GetUnitOption(const std::string& object_id, const std::string& option_code,
                              const std::string& object_type);

    //! While one lives (the lab-report job opens one), each option above is
    //! read from the database once and answered from memory after that;
    //! the outermost scope forgets them, so the next job reads afresh.
    class JobOptionsScope {
    public:
        explicit JobOptionsScope(Tdmd_main& dm) : dm_(dm) { ++dm_.job_options_depth_; }
        ~JobOptionsScope() {
            if (--dm_.job_options_depth_ == 0) dm_.job_options_.clear();
        }
        JobOptionsScope(const JobOptionsScope&) = delete;
        JobOptionsScope& operator=(const JobOptionsScope&) = delete;

    private:
        Tdmd_main& dm_;
    };

    // ---- database scripts (dm_scripts.cpp) -----------------------------------------
    //! Runs the sections of HostDir + "REPORT_SQL.QOXASQL" after the recorded
    //! version up to `target`: 1 all ran, 0 nothing to do or a section failed.
    //! Each section runs in one transaction with its version number, so a
    //! failing section leaves nothing of itself behind.
    int UpdateDatabaseScripts(int target);

    // ---- callers, run-time settings and option text (dm_settings.cpp) ---------------
    //! Who makes the print call that follows: the calling mode and caller text
    //! of `kind` (1 "LIMS", 2 "AUTO", 2 "EXET"), and `operator_name` as the
    //! operator: while none is set (an empty name then changes nothing), or
    //! always with OperatorRule::Always.
    enum class OperatorRule { WhenNoneSet, Always };
    void BeginCall(CallerKind kind, const std::string& operator_name = {},
                   OperatorRule rule = OperatorRule::WhenNoneSet);
    //! The printer of one call: PrinterName is `name` while the scope lives,
    //! and the engine's printer is selected by it (an empty name leaves the
    //! engine's selection). Afterwards PrinterName is what it was; the engine
    //! keeps the selection, which later jobs override from their PrinterName.
    class CallPrinterScope {
    public:
        CallPrinterScope(Tdmd_main& dm, const std::string& name);
        ~CallPrinterScope();
        CallPrinterScope(const CallPrinterScope&) = delete;
        CallPrinterScope& operator=(const CallPrinterScope&) = delete;

    private:
        Tdmd_main& dm_;
        std::string saved_;
    };
    //! The engine's printer selected by `name` (SelectPrinter; a blank name
    //! changes nothing) while the scope lives, the one selected before
    //! afterwards: a caller's printer for one print of labels or a list.
    class PrinterSelectionScope {
    public:
        PrinterSelectionScope(Tdmd_main& dm, const std::string& name);
        ~PrinterSelectionScope();
        PrinterSelectionScope(const PrinterSelectionScope&) = delete;
        PrinterSelectionScope& operator=(const PrinterSelectionScope&) = delete;

    private:
        Tdmd_main& dm_;
        std::string selected_;
    };
    int SetSysParams(const std::string& tagged_text);
    int ChangeTitle(const std::string& title);
    //! pro_changereportstyle: "1" or "2" is a report mode (the rule name is
    //! cleared); any other non-blank text is a style-rule name (report mode
    //! 3); a blank text becomes the rule name and leaves the report mode.
    void ChangeReportStyle(const std::string& style);
    //! f_changerptmode: the report mode, only stored; 0.
    int ChangeReportMode(std::int32_t mode);
    //! The option text's pairs as report variables (their names kept for
    //! ClearParamTextVariables); 0.
    int ApplyParamText(const std::string& text);
    //! Empties the variables the last option text set: the first step of every
    //! job that applies one, so that a caller who gives no value does not print
    //! the previous caller's (a list's 交接人, a report's 报表标题).
    void ClearParamTextVariables();

    // ---- result flags and field display (dm_resultflags.cpp) --------------------------
    //! The text of a flag code: the report unit's sign (aq_resultflag) when the
    //! unit has signs, else the built-in word or symbol.
    std::string TranslateResultFlag(const std::string& code, bool as_word);
    void aq_detailCalcFields(data::CalcRecord& record);
    void aq_resultsCalcFields(data::CalcRecord& record);
    void aq_resultmedCalcFields(data::CalcRecord& record);
    std::string aq_detailDSDesigner6GetText(const data::Value& value);  //!< 标志
    std::string aq_detailDSDesigner9GetText(const data::Value& value);  //!< 参考范围
    std::string aq_detailDSDesigner7GetText(const data::Value& value);  //!< 危急值标志
    std::string aq_detailDSDesigner4GetText(const data::Value& value);  //!< 文字结果
    std::string aq_medDSDesigner37GetText(const data::Value& value);    //!< 药敏名称
    std::string strngfld202GetText(const data::Value& value);           //!< 急诊标志
    std::string strngfld258GetText(const data::Value& value);           //!< 急诊标志

    // ---- page settings (dm_pagesettings.cpp) -----------------------------------------
    //! Stores paper, orientation, margins and printer for later lab reports
    //! and selects the printer at once (an empty name changes nothing). 0;
    //! -1 with a log line, nothing changed, for numbers no page can have.
    int SetPageSettings(std::int32_t paper_size, std::int32_t orientation, double width,
                        double height, double margin_left, double margin_top, double margin_right,
                        double margin_bottom, const std::string& printer_name);
    //! Writes the stored settings into every page of the loaded template.
    void ApplyPageSettings();
    //! Selects the engine's printer by a name a host gave (blank: no change).
    //! A name the print system does not know leaves its default printer
    //! selected, and the print log names both.
    void SelectPrinter(const std::string& name);

    // ---- print records and sequences (dm_printrecord.cpp) ----------------------------
    //! What one RecordPrint wrote; an empty one (log_id 0) wrote nothing.
    struct RecordedPrint {
        std::int64_t log_id = 0;
        data::Value report_id;            //!< the report number as bound
        bool print_count_was_null = false;
        bool exprint_count_was_null = false;
        data::Value last_print_before;    //!< LastPrint_DT before the print
        data::Value last_print_recorded;  //!< LastPrint_DT the print set
    };
    //! Raises the report's print counters and inserts its print-record row in
    //! one transaction, then reads the header again. 0 recorded (or a blank
    //! source text: nothing to record; or a number that matches no report);
    //! -1 counters not updated, sequence not drawn or the report number not a
    //! number; -2 row not inserted (rolled back).
    //! `recorded`, when given, receives what was written, for TakeBackPrint.
    int RecordPrint(const std::string& report_no, const std::string& source_text,
                    RecordedPrint* recorded = nullptr);
    //! Takes back a print that was recorded but then failed, in one
    //! transaction: its record row (that key, report and print type) removed,
    //! both counters lowered by one (to
    //! null when they were null before) and the last-print time put back
    //! unless a later print has set it since. Logs what it did with `code`,
    //! the failed print's result. False when nothing could be taken back.
    bool TakeBackPrint(const RecordedPrint& recorded, const std::string& report_no, int code);
    //! The sequence's new value (created at `step` when missing); -1 on failure.
    std::int64_t NextSequenceValue(const std::string& code, int step);
    //! The server's clock; today at midnight when it cannot be read.
    data::DateTime GetServerTime();
    //! The report header into aq_main, through the extended procedure when the
    //! system parameters ask for it: OpenSql's answer.
    int ReadReportHeader(const std::string& report_no, const std::string& plain_label,
                         bool log_extended);

    // ---- indexed and item-code result variables (dm_variables.cpp) -------------------
    //! Transfer type "10": rows numbered in order; "20": placed by 序号 in
    //! tens; "30": FillItemCodeVariables. Indexes 1..120 are emptied first
    //! (not for "30"). Objects code_/name_/unit_/ref_/flag_/result_/line_ +
    //! index take the row's colour. Errors pass to the caller. 0.
    int FillIndexedResultVariables(data::RowDataset& rows, const std::string& trans_type);
    //! Variables named after the report codes of the unit's items (emptied)
    //! and of the rows from the current one on (filled). 0.
    int FillItemCodeVariables(data::RowDataset& rows);

    // ---- report style selection (dm_styles.cpp) --------------------------------------
    //! The Lab_RptStyle id for the report or one result group ("ALL" or the
    //! group number); 0 = none. May filter the sensitivity rows (microbiology)
    //! and fill numbered variables. Option errors pass to the caller.
    std::int32_t SelectReportStyle(std::int32_t unit_id, data::Query& result_rows,
                                   data::Query& sensitivity_rows, const std::string& group_text);
    //! The style rule of that name for the unit; all three 0 without one. 0.
    int GetStyleRule(const std::string& rule_name, std::int32_t unit_id, std::int32_t& style_id1,
                     std::int32_t& style_id2, std::int32_t& use2_line_count);

    // ---- report pictures and QR codes (dm_pictures.cpp) ------------------------------
    //! The picture rows (vw_Graph columns) into the slots of ds_piclist, into
    //! files of the picture folder (first cleared of the pictures written
    //! there before) and into the variables 图片_k, 图片名称_k and the
    //! picture's name (those of the earlier report emptied first). The report
    //! draws the pictures from these bytes, also when a file cannot be written.
    void LoadReportPictures(data::RowDataset& rows);
    //! The current row's 二维码 as a QR bitmap in ads_qr, db_qr shown; without
    //! that column db_qr is only hidden. 0.
    int RenderQrCode(data::RowDataset& rows);
    //! db_qr hidden and its picture dropped: the start of a job that draws no
    //! QR code of its own (specimen lists, custom reports) or only from its
    //! own rows (labels, blood forms), so that no earlier patient's code
    //! appears on it.
    void ClearQrCode();

    // ---- lab-report job and runner (dm_labreport.cpp, dm_labrunner.cpp) --------------
    //! Reads the report, selects its style (unless overridden), records an
    //! omPrint with a source text, and runs it once or once per result group:
    //! the page count (for groups: the sum of their pages, or the code of the
    //! first group that failed) or a negative ResultCode. A recorded print is
    //! taken back when no run printed.
    int PrintLabReport(const std::string& report_no, int output_mode, std::int32_t style_override,
                       const std::string& source_text);
    //! Loads the style and prints, previews, designs or exports the loaded
    //! data: the page count, or -11 (no such style; the designer opens on a
    //! new template when asked), -10, -13 or -6.
    int RunLabReport(std::int32_t style_id, int mode, bool design_when_missing,
                     const std::string& name);
    //! The designer on a laboratory style over empty data (report "0").
    int DesignLabReportStyle(const std::string& style_id_text);

    // ---- style runner, designer save and about (dm_stylerunner.cpp) -------------------
    //! Loads a style and prints, previews, designs or exports it (JPEG and
    //! HTML pages into HostDir, PDF into the PDF folder); a missing style opens
    //! the designer on a new template of `report_class`. `file_list` names the
    //! exported files ("a;b;" for pages, the one PDF name). 0, 4 (new style
    //! designed), -13 or -100. `open_data`, when given, opens the data the
    //! style reads once its dialog is answered (shown for a print or a
    //! preview, else its defaults), so that statements read the dialog's
    //! values; false from it, or a cancelled dialog, ends the run with 0 and
    //! nothing output.
    int RunStyleReport(std::int32_t style_id, int mode, const std::string& report_class,
                       const std::string& title, std::string& file_list,
                       const std::function<bool()>& open_data = {});
    int OpenStyleDesigner(std::int32_t style_id, std::string& file_list);
    //! The designer's save: writes the designed template to Lab_RptStyle (a
    //! new row through the name prompt for save-as and for system styles).
    void RM_DESIGN1SaveReport(bool save_as, bool& saved);
    //! The designer's about command: the extended dialog with Shift and Ctrl.
    void RM_DESIGN1ShowAboutForm();
    //! The name prompt of a designer save (caption, prompt, initial text; the
    //! entered text, nothing on cancel) and the about dialogs (extended?,
    //! release date): the window layer's, installed when the module is built.
    std::function<std::optional<std::string>(const std::string&, const std::string&,
                                             const std::string&)>
        InputQuery;
    std::function<void(bool extended, const std::string& release_date)> ShowAboutDialog;

    // ---- report list and report files (dm_reportfiles.cpp) ---------------------------
    //! The configured list statement (system option QOXAEXEREPORTLISTSQL,
    //! created with the default when missing) with PARAM1..PARAM5 filled in,
    //! logged; mode 1: its rows as the XML report list (no declaration),
    //! any other mode: empty (the statement is not run). The values are bound
    //! (BindListPlaceholders); the log line shows them in place.
    std::string GetReportList(const std::string& p1, const std::string& p2, const std::string& p3,
                              const std::string& p4, const std::string& p5, int mode);
    //! The report list's answer when no row is found.
    static std::string EmptyReportListAnswer();
    //! The rows of `statement` (on aq_xml) as root tag, one row tag per row
    //! with one element per column (names and values trimmed and escaped),
    //! closing tags; `empty_answer` when it yields no row or fails.
    std::string QueryToXml(const std::string& statement, const std::string& root_tag,
                           const std::string& row_tag, const std::string& empty_answer,
                           const std::vector<data::Param>& params = {});
    //! Renders the reports of a tagged request (FILEPATH, CREATESUBDIR,
    //! MAINID, FILETYPE, SYSNAME) as PDF (JPEG pages for FILETYPE "JPG")
    //! into its folder and answers the XML list of exactly the files it
    //! wrote, in the order written, or a failure text.
    std::string ExportReportFiles(const std::string& request);

    // ---- external print command and merged printing (dm_merged.cpp) -------------------
    //! A unit whose fifth remark is "外部打印" and whose header carries a command
    //! line (预留5): the print is recorded with `source_text` (whatever the
    //! mode) and the command started; 0 started, 5 not recorded, the
    //! launcher's code - 20 when it could not start, -2 no header, -9 no
    //! database, -1 another error. Any other report: PrintLabReport's answer.
    int PrintLabReportOrRunExternal(const std::string& report_no, int mode,
                                    const std::string& source_text);
    //! The comma-separated reports rendered to page images into ds_reportlist
    //! (at most five pages each; mode 1 records each listed report first),
    //! then the multi-page style run over them with `mode`: RunStyleReport's
    //! answer and `output_text` (its file list), or -9. Progress lines go to
    //! C:\打印日志.log.
    int PrintMergedReports(const std::string& report_ids, std::int32_t style_id, int mode,
                           const std::string& unused_text, const std::string& operator_name,
                           std::string& output_text);

    // ---- blood-bank forms (dm_blood.cpp) -----------------------------------------------
    //! The blood issue form (出库单) and the cross-match form (配血单) of one
    //! number: the bags from the blood-bank procedure, the staff signatures and
    //! QR code of the first row, through the style runner. styleId 0 takes the
    //! style from the BLD option; a blank printer keeps the engine's. The style
    //! runner's answer (0, 4, -13, -100), -9 no database, -1 rows not read.
    int PrintBloodIssueForm(const std::string& issue_no, const std::string& printer_name,
                            std::int32_t style_id, int mode);
    int PrintCrossmatchForm(const std::string& match_id, const std::string& printer_name,
                            std::int32_t style_id, int mode);

    // ---- barcode labels (dm_labels.cpp) -----------------------------------------------
    //! The label rows of one request as numbered variables (column name + i,
    //! 字体条码 + i; slots 1..200 emptied first) with the first row's QR code,
    //! then the label style printed (on `printer_name` when given), previewed
    //! or designed. 0, 3 (no label rows, unless designing), 4 (new style
    //! designed), -9 (no database) or -100 (a print-log line says why).
    int PrintBarcodeLabel(const std::string& request_no, std::int32_t style_id, int mode,
                          std::int32_t ignored, const std::string& printer_name,
                          const std::string& param_text);

    // ---- specimen lists and custom reports (dm_customreport.cpp) ----------------------
    //! The specimens of the requests (comma-separated; blank: "-1") in db_appdata
    //! through the style runner. 0, or -1 when the list cannot be read
    //! (`message` says why); the runner's own answer is not passed on.
    int PrintSpecimenList(const std::string& request_ids, std::int32_t style_id, int mode,
                          const std::string& param_text, const std::string& printer_name,
                          std::string& message);
    //! The caller's statements, run as written, in RDB_CUSTOMDT1..5 through the
    //! style runner. -1 for a blank first statement, else 0 (also when one of
    //! them fails: nothing is output and the print log says which).
    int PrintCustomReport(std::int32_t style_id, int mode, const std::string& sql1,
                          const std::string& sql2, const std::string& sql3, const std::string& sql4,
                          const std::string& sql5, const std::string& param_text,
                          std::string& message);
    //! Opens one caller statement and shows its dataset: 0 opened or blank
    //! (nothing done), -1 failed (a line in the unrotated print log). A
    //! statement that names a control of the style's dialog (`:开始日期`)
    //! has its parameters bound (the controls' values, NULL for any other
    //! name); any other goes out as written.
    int OpenCustomQuery(data::Query& query, const std::string& sql, const std::string& dataset);

private:
    friend struct DataModuleInside;  // tests/report/dm_inside.h

    SessionState session_;
    JobState job_;
    CallerState caller_;
    PageSettings page_;
    ExportSettings exports_;

    // ---- building the module (dm_main.cpp, dm_resultflags.cpp, dm_stylerunner.cpp)
    void CreateComponents();
    //! The creation handler: page settings as a new module has them, the
    //! connection closed.
    void DataModuleCreate();
    //! Attaches the result handlers to the fields of their queries.
    void AttachResultFieldHandlers();
    //! Connects the designer's save and about handlers to the report
    //! component and installs the windows: preview, designer, message box,
    //! InputQuery and ShowAboutDialog.
    void AttachDesignerHandlers();

    // ---- host folder and print log (dm_connection.cpp, dm_query.cpp, dm_settings.cpp)
    //! HostDir + name as the native path the library really uses.
    std::string HostPath(std::string_view name) const;
    //! HostPath of a file the host keeps (config.ini, the script file), found
    //! whatever the letter case of its name, as a Windows host finds it.
    std::string HostFilePath(std::string_view name) const;
    //! WritePrintLog of an entry the library itself divides into lines
    //! (common::WriteLogLines). Always 0.
    int WritePrintLogLines(const std::vector<std::string>& parts);
    //! The LOGPATH tag: HostDir := the folder it names, with its trailing
    //! separator, made when missing. A relative value is taken from
    //! HostFolder (without f_lisinit: from c:\orvanelog\, the log's folder
    //! then). A folder that cannot be made leaves HostDir as it is, with one
    //! log line per folder.
    void SetLogPath(const std::string& value);

    // ---- styles and exports of the runners (dm_labrunner.cpp, dm_stylerunner.cpp)
    //! aq_reportparm on the style's row of Lab_RptStyle: false when there is
    //! none. Errors pass to the caller.
    bool LoadStyleRow(std::int32_t style_id);
    //! The loaded row's class, transfer type and style object as the job's (a
    //! style saved without an object shows its name).
    void TakeStyleOfRow();
    //! The loaded row's template in the report component.
    void LoadTemplateOfRow();
    //! The folder an export writes into: `configured` (the export folder the
    //! host set) or else config.ini's [lispic] `ini_key`, written with HostDir
    //! + `default_name` when missing. Throws for a blank folder.
    std::string ResolveExportFolder(const std::string& configured, const char* ini_key,
                                    const char* default_name);
    //! `folder` made when missing: false, with a print-log line, when it
    //! cannot be made or takes no files.
    bool PrepareExportFolder(const std::string& folder);
    //! The loaded lab style's transfer type: "40" shows every sensitivity row
    //! (unless the unit prints by result group), any other non-blank one
    //! fills the indexed result variables.
    void ApplyStyleTransferType();
    //! Writes a lab-report run as `mode` asks (JPEG pages, page images into
    //! ds_reportlist, PDF): rcOk, rcDirectoryFailed or rcUnknownMode.
    int ExportLabReport(int mode, const std::string& name, int page_image_scale);
    //! Writes a style run as `mode` asks (JPEG or HTML pages into HostDir, PDF
    //! into the PDF folder) and names the files in `files`; false when the
    //! PDF folder cannot be made.
    bool ExportStyleReport(int mode, const std::string& title, std::string& files);
    //! A print-log line, naming the report, for each picture of the report
    //! component's last prepared pages that was left out or read smaller.
    void LogPictureNotices(const std::string& name);

    // ---- report pictures (dm_pictures.cpp) --------------------------------------
    //! The picture rows into the slots of ds_piclist.
    void FillPictureSlots(data::RowDataset& rows);
    //! The picture folder made and cleared of the pictures the library wrote
    //! there (the host folder's orvanepic when `folder` cannot be made or is
    //! the drive root): true when it was cleared, so that the pictures
    //! written now are recorded for the next clearing.
    bool PreparePictureFolder(std::string& folder);

    // ---- parts of the jobs -------------------------------------------------------
    //! Everything a lab report shows read into the module's queries and
    //! pictures (dm_labreport.cpp): rcOk, or rcNoDatabase, rcReportNotFound,
    //! rcNoResults.
    int ReadLabReport(const std::string& report_no, int output_mode);
    //! One run per result group of aq_list: the sum of their pages, or the
    //! code of the first that failed; `any_printed` set when one printed.
    int RunLabReportGroups(const std::string& report_no, int output_mode, std::int32_t unit_id, int groups,
                           bool& any_printed);
    //! A blood-bank form's rows, signatures, QR code and printer (dm_blood.cpp).
    struct BloodForm;
    int RunBloodForm(const BloodForm& form, const std::string& number, const std::string& printer_name,
                     std::int32_t style_id, int mode);
    //! The label rows of aq_req as numbered variables (dm_labels.cpp): the
    //! first row's barcode number.
    std::string PublishLabelRows();

    //! The files a lab-report export wrote, in the order written, added to
    //! the list of the report-file request that is running (none: dropped).
    void NoteWrittenFiles(const std::vector<std::string>& files);
    std::vector<std::string>* written_files_ = nullptr;
    bool begin_script_transaction();

    // Names of the variables set by option texts since the last
    // ClearParamTextVariables or connect.
    std::vector<std::string> param_text_variables_;
    // Options read during the current job (JobOptionsScope), by kind, keys
    // and code; a system option without a row is kept as nullopt.
    std::map<std::string, std::optional<std::string>> job_options_;
    int job_options_depth_ = 0;
    // The picture variables the last LoadReportPictures set, with their values.
    std::vector<std::pair<std::string, std::string>> picture_variables_;
    std::optional<std::string> ReadSysOption(const std::string& sys_no, const std::string& option_code);
};

//! The body of script section `n` of `text` as the script runner takes it
//! (see UpdateDatabaseScripts); `text` is advanced past the section's tag when
//! it holds one.
std::string TakeScriptSection(std::string& text, int n);

}  // namespace tarvex::report
