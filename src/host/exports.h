#pragma once
/* Every function the library exports, with its C signature. This header is the
 * contract with the host programs: it compiles as C and as C++, and a test
 * checks that the library exports exactly the functions declared here (and that
 * libtarvexdll.map lists the same names). It is installed as <tarvexdll.h>
 * (`pkg-config --cflags --libs tarvexdll`).
 *
 * Conventions: text arguments are zero-terminated 8-bit strings in the system
 * code page (TARVEX_CODEPAGE, default GBK); a null pointer counts as an empty
 * text. Text results point into a buffer the library keeps for that export: the
 * text stays valid until the same export is called again on the same thread or
 * the library is unloaded; the host never frees it. No export lets an
 * exception escape.
 *
 * Threads: every export may be called from any thread. Calls run one at a
 * time under one process-wide lock (a call waits while another thread's call
 * runs, a preview or designer window included). Windows belong to one
 * thread: the thread that opened the library's first window. A preview or
 * designer (of any job) asked for from any other thread fails at once with the
 * result code the same call answers without a display (for example -10 from
 * f_tarvex, -100 from f_designrpt) and a print-log line saying "wrong
 * thread"; there a print goes on without its print dialog and a message box
 * becomes a line on standard error, as without a display. */

#ifdef __cplusplus
#define TARVEX_API extern "C" __attribute__((visibility("default")))
#else
#define TARVEX_API extern __attribute__((visibility("default")))
#endif

/* Initialisation */

/* Sets the host folder (the program's folder: config.ini, the print log and the
 * database script file live there) and connects. A blank connection string
 * reuses the last one, or builds one from config.ini. 0 connected, -1 failed
 * (the print log says why). A printer name the print system does not know,
 * here and in every call that names one, leaves its default printer
 * selected, with a print-log line naming both. The third text is ignored. */
TARVEX_API int f_lisinit(const char* connection_string, const char* printer_name,
                         const char* reserved);
/* Does nothing but create the data module; always 0. */
TARVEX_API int f_lisunint(void);

/* Settings */

/* Tagged text: EXPORTPICPATH, EXPORTPDFPATH, LOGINUSRNA, LOGPATH set job state;
 * the whole text is kept for NEW_SP and REPORTINFO_EXPARM. Always 0. */
TARVEX_API int f_setsysparm(const char* tagged_text);
/* The report heading (单位名称, 医院名称); a blank title restores the heading
 * of the database. Always 0. */
TARVEX_API int f_changetitle(const char* title);
/* Stores a report mode number; 0. */
TARVEX_API int f_changerptmode(int mode);
/* "1" or "2": report mode; another non-blank text: the style-rule name. */
TARVEX_API void pro_changereportstyle(const char* style);

/* Laboratory reports */

/* Print types: 1, 5 and 11 print without a print record; 4 prints and records
 * it ("AUTOPRINT"); 2 previews; 241 JPEG pages; 378 the designer on the style
 * whose id is report_no; 507 page images; 1802 a PDF. The answer is the page
 * count, or a negative code (-2 no report, -3 no results, -4 no style, -5 the
 * print could not be recorded, -6 unknown print type, -9 no database, -10
 * report error, -11 style missing, -13 export folder). An export folder that
 * exists but takes no files answers -13 for the PDF (checked before the
 * report is made) and -10 for JPEG pages (the write fails). A report printed
 * by result group answers the sum of its groups' pages, or the code of the
 * first group that failed. A recorded print of which nothing printed is taken
 * back. f_tarvex serves the workstation, f_tarvex_auto the self-service kiosk
 * (operator "自助打印" when none is set). */
TARVEX_API int f_tarvex(const char* report_no, int print_type);
TARVEX_API int f_tarvex_auto(const char* report_no, int print_type);
/* The laboratory centre's system: its option text (name:value pairs) becomes
 * report variables; style_id 0 lets the job choose; print type as given. */
TARVEX_API int f_tarvex_lc(const char* report_no, int print_type, int style_id,
                           const char* param_text);
/* Other hospital systems. The caller text starts with the caller tag (setting
 * TARVEX_CALLER_TAG, default "ORVANE_EXT"), one separator byte and the
 * system's name, or is the fixed caller text (setting TARVEX_CALLER_TEXT,
 * default "ORVANE_HIS_CALLER"); any other caller gets 0 and nothing happens.
 * 378 prints instead of designing. */
TARVEX_API int f_tarvex_ext(const char* report_no, int print_type, const char* caller);
/* As f_tarvex_ext, printing without a print record on the printer named for
 * this call. */
TARVEX_API int f_tarvex2pdf_ext(const char* report_no, const char* caller,
                                const char* printer_name);
/* f_tarvex_ext with the caller text made of the caller tag, "_", the system
 * name and the extra name in parentheses. */
TARVEX_API int f_kovexreport_ext(const char* report_no, int print_type, const char* system_name,
                                 const char* extra_name);

/* The designer on the report style with that id (a new template when there is
 * none, answering 4); 0 when it closes, -100 on an error. The second value is
 * ignored. */
TARVEX_API int f_designrpt(int style_id, int ignored);

/* Merged printing and the external print command */

/* For the hospital system whose report units may print through a program of
 * the laboratory's own: a unit marked for it has the print recorded (source
 * system_name, "外部调用" when blank) and the program started; 0 started, 5
 * the print could not be recorded, the launcher's code - 20 when it did not
 * start (-18 no such program, -17 no such folder, -9 not a program; the
 * print record is taken back). Every
 * other report prints as with f_tarvex_ext. The operator argument always
 * becomes the operator. */
TARVEX_API int f_tarvex_vyx(const char* report_no, int print_type, const char* system_name,
                            const char* operator_name);
/* The comma-separated reports (no blanks) as page images, at most five pages
 * each, run through the multi-page style style_id with the output mode (1
 * also records a print of each listed report). A non-zero external flag makes
 * this an external caller. The answer is the style run's (0, 4 new style
 * designed, -13, -100) or -9; through result_text (when not null) the
 * exported file names, empty for modes that write none. */
TARVEX_API int f_reportmutil(const char* report_ids, int style_id, int mode, const char* unused_text,
                             const char* operator_name, int external_flag,
                             const char** result_text);
/* f_reportmutil; answers -1 always, and writes result_text (when not null)
 * only when the merged job did not answer 0. */
TARVEX_API int f_kovexreport_inp(const char* report_ids, int style_id, int mode,
                                 const char* unused_text, const char* operator_name,
                                 int external_flag, const char** result_text);

/* Page settings of later laboratory reports. Paper sizes are Windows paper
 * codes (256: custom size from width and height in centimetres, which only
 * that code keeps); margins in millimetres; orientation 2 is landscape, any
 * other value portrait; a negative paper code or margin keeps the template's.
 * The first three set the right and bottom margins to 0. An empty printer
 * name empties the stored name and keeps the engine's printer. 0, or -1 for
 * refused values (a custom width or height outside 0 to 1000 cm, a margin
 * above 1000 mm, a value that is no number): every setting stays as it was
 * and the print log says why. */
TARVEX_API int f_lissetpage(double width, double height, double margin_left, double margin_top,
                            int orientation);
TARVEX_API int f_setpage(int paper_size, double width, double height, double margin_left,
                         double margin_top, int orientation);
TARVEX_API int f_setpaper(int paper_size, double width, double height, double margin_left,
                          double margin_top, int orientation, const char* printer_name);
TARVEX_API int f_setpapersize(int paper_size, double width, double height, double margin_left,
                              double margin_top, double margin_right, double margin_bottom,
                              int orientation, const char* printer_name);

/* Blood-bank forms */

/* The blood issue form (出库单) of an issue number and the cross-match form
 * (配血单) of a cross-match number, printed (1), previewed (2), exported (241
 * JPEG pages, 242 HTML, 1802 PDF) or designed (378). A style_id of 0 takes the
 * style from the blood-bank options; a non-blank printer name is selected and
 * stays selected. 0 done, 4 the style did not exist and a new one was
 * designed, -1 the blood rows could not be read, -9 no database, -13 export
 * folder, -100 the style could not be run. */
TARVEX_API int f_reportblood(const char* issue_no, const char* printer_name, int style_id,
                             int print_type);
TARVEX_API int func_reportmatch(const char* match_id, const char* printer_name, int style_id,
                                int print_type);

/* Print bookkeeping */

/* Records a print of the report that the host made itself: print counters and
 * a print-record row with the source text + "打印". 0 recorded (or a blank
 * source text, or a number such as 12.5 that names no report), -1 not
 * recorded (also for a report number that is not a number), -2 the
 * print-record row failed (nothing kept). */
TARVEX_API int f_kovexupdatereport(const char* report_no, const char* source_text);
/* The sequence's next value as decimal text (a step below 1 counts as 1; a
 * new code starts at the step); "-1" when none could be drawn. */
TARVEX_API const char* f_getnextseq(const char* sequence_code, int step);

/* Evaluation */

/* Value of a report expression against the report variables as text, at most
 * 255 bytes; empty when it cannot be evaluated. */
TARVEX_API const char* func_calc(const char* expression);

/* Value of an arithmetic expression; 0 on any error and when the value does
 * not fit a double. */
TARVEX_API double func_evaluate2val(const char* expression);

/* Report lists and report files */

/* The report list of the configured list statement (system option
 * QOXAEXEREPORTLISTSQL; PARAM1..PARAM5 stand for p1..p5) as an XML text:
 * <Reportlist>, one <Reporids> per row holding one element per column, named
 * after the column (<报告单号>2612010001</报告单号><姓名>...</姓名>...). The
 * text has no declaration and is in the system code page, like every text
 * answer: decode it, then parse it. Mode 1 only, any other mode answers the
 * empty text. No rows: the list holding 没有您的报告单. */
TARVEX_API const char* f_getreportlist(const char* p1, const char* p2, const char* p3,
                                       const char* p4, const char* p5, int mode);
/* Connects with the request's DBCONNECT tag (as f_lisinit does), renders the
 * reports that USP_获取报告列表 names for the request into FILEPATH (or its
 * subfolder MAINID when CREATESUBDIR is TRUE) and answers the XML file list
 * (<RESULT><FILECOUNT>n</FILECOUNT><FILES>, per file <FILE><ROW>
 * <REPORTID> <REPORTTYPE> <TESTCONTENT> <FILENAME>, then </FILES></RESULT>);
 * or a failure text: 无效的连接字符串, 数据库连接错误, 无效的路径:FOLDER,
 * 未找到报告单信息, or the report number followed by
 * 报告单生成失败,返回值:CODE. FILEPATH must be an existing folder (else
 * 无效的路径); FILETYPE JPG (upper case) renders JPEG pages, any other value,
 * the empty one included, PDF. Like f_lisinit the request takes the library
 * over for later calls: they use its connection and its folder as both
 * export folders, and no operator is set (call f_setsysparm again). */
TARVEX_API const char* f_getreportfile(const char* request);

/* Labels, specimen lists and custom reports */

/* The specimen labels of one request (its label rows as numbered report
 * variables, with their Code 128 barcode-font texts 字体条码1.. and the QR
 * code) on the label style: mode 1 prints (on printer_name when given, else
 * the stored printer, the template's, or the one selected), 2 previews, 378
 * designs; other modes load the style and output nothing. 0, 3 no label rows
 * (not when designing), 4 a new style was designed (the style id was
 * missing), -9 no database, -100 error (the print log says why). f_barcode
 * prints on the printer selected at the time; the fourth integer is ignored;
 * param_text holds name:value pairs that become report variables. */
TARVEX_API int f_barcode(const char* request_no, int style_id, int mode);
TARVEX_API int f_barcode1(const char* request_no, int style_id, int mode, int fourth,
                          const char* printer_name);
TARVEX_API int f_barcode2(const char* request_no, int style_id, int mode, int fourth,
                          const char* printer_name, const char* param_text);
/* The specimen list of the requests (comma-separated request numbers; blank
 * lists none) through the style runner with the modes of f_designrpt's runner
 * (1, 11 print, 2 preview, 241, 242, 1802 export, 378 design). "hideprint" in
 * param_text takes the print button from the preview. 0, or -1 when the list
 * cannot be read; the last value is ignored. */
TARVEX_API int f_appreport(const char* request_ids, int style_id, int mode, const char* param_text,
                           const char* ignored);
TARVEX_API int f_barprint(const char* request_ids, int style_id, int mode, int ignored_int,
                          const char* param_text, const char* printer_name, const char* ignored);
/* A report over up to five statements of the caller's own, sent as written
 * (RDB_CUSTOMDT1..5; a blank one is left out). "hideprint" and
 * "showprintdiag" in param_text: no print button in the preview; the print
 * dialog before printing. -1 when sql1 is blank, else 0 (a failing statement
 * prints nothing and is logged); the last value is ignored. */
TARVEX_API int f_customreport(int style_id, int mode, const char* sql1, const char* sql2,
                              const char* sql3, const char* sql4, const char* sql5,
                              const char* param_text, const char* ignored);
