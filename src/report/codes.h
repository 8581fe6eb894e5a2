#pragma once
// The numbers that jobs and exports exchange: what a job is asked to do with a
// report, who asked, and what the job answers.
namespace tarvex::report {

//! What a job does with a report (the exports' print type).
enum OutputMode : int {
    omPrint = 1,
    omPreview = 2,
    omAutoPrint = 4,
    omPrintAlt = 5,
    omPrintNoRecord = 11,
    omExportJpeg = 241,
    omExportHtml = 242,
    omDesign = 378,
    omPageImages = 507,
    omExportPdf = 1802,
};

//! Who made a print call; the calling mode is 1 or 2, the text is kept with it.
enum class CallerKind { ckWorkstation, ckSelfService, ckExternal };

//! The integers jobs and exports answer (a lab-report run answers its page
//! count instead of rcOk).
enum ResultCode : int {
    rcOk = 0,
    rcFailed = -1,
    rcReportNotFound = -2,
    rcLogInsertFailed = -2,
    rcNoResults = -3,
    rcNoStyle = -4,
    rcRecordPrintFailed = -5,
    rcUnknownMode = -6,
    rcNoDatabase = -9,
    rcReportError = -10,
    rcStyleNotFound = -11,
    rcDirectoryFailed = -13,
    rcStyleRunError = -100,
    rcRequestNotFound = 3,
    rcNewStyleDesigned = 4,
    rcExternalRecordFailed = 5,
};

}  // namespace tarvex::report
