#pragma once
// The data module's job state for tests that set it up or look at it
// directly; the library itself reaches it only through the module's
// operations.
#include "report/dm_main.h"

namespace tarvex::report {

struct DataModuleInside {
    explicit DataModuleInside(Tdmd_main& dm)
        : session(dm.session_), job(dm.job_), caller(dm.caller_), page(dm.page_), exports(dm.exports_) {}

    Tdmd_main::SessionState& session;
    Tdmd_main::JobState& job;
    Tdmd_main::CallerState& caller;
    Tdmd_main::PageSettings& page;
    Tdmd_main::ExportSettings& exports;
};

//! Found by argument-dependent lookup from the tests of every namespace.
inline DataModuleInside inside(Tdmd_main& dm) { return DataModuleInside(dm); }

}  // namespace tarvex::report
