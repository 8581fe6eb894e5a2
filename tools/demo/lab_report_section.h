#pragma once
// The demo's section on laboratory reports (lab_report_section.cpp).
#include <string>

#include "host_library.h"

namespace demo {

//! Exports sample reports as PDF and JPEG pages into `out_folder` (empty: the
//! folder demo-output beside the program's bin folder), prints one when a
//! CUPS printer is set up, and lists the files. 0 when every job succeeded.
int lab_report_section(const HostLibrary& library, const std::string& out_folder);

}  // namespace demo
