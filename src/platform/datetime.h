#pragma once
// Local date and time as text, in the short date and long time formats of the
// system (used for log lines).
//
// Formats use the Windows format letters: yyyy (2017), yy (17), y (7), MM (04),
// M (4), dd (06), d (6), HH (09, 24-hour), H (9), hh (09, 12-hour), h (9),
// mm (05), m (5), ss (03), s (3), tt (AM/PM), t (A/P). Text between single
// quotes is copied without the quotes ('' is one quote); every other character
// is copied as it is. Longer runs of d, M, H, h, m and s count as the
// two-letter form.
//
// Settings: TARVEX_DATE_FORMAT (default "yyyy-MM-dd") and TARVEX_TIME_FORMAT
// (default "H:mm:ss").
#include <ctime>
#include <string>
#include <string_view>

namespace tarvex::platform {

//! The short date format in force.
std::string short_date_format();

//! The long time format in force.
std::string long_time_format();

//! `when` written in `format`.
std::string format_datetime(const std::tm& when, std::string_view format);

//! Short date, one blank, long time of `when`.
std::string local_datetime_text(const std::tm& when);

//! Short date, one blank, long time of the current local time.
std::string local_datetime_text_now();

}  // namespace tarvex::platform
