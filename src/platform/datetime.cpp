/*
 * Turns a broken-down local time into text by walking a Windows-style pattern once, reading runs
 * of one letter as fields and copying quoted or other text as it is. The date and time patterns
 * come from settings with defaults, and local_datetime_text joins both with one blank.
 */
#include "platform/datetime.h"

#include "platform/clock.h"
#include "platform/settings.h"

namespace tarvex::platform {
namespace {

// Pads only 0 to 9, and only when asked: 7 gives "07" with two_digits, and 12 or negatives stay as
// they are.
void number(std::string& out, int value, bool two_digits) {
    if (two_digits && value >= 0 && value < 10) out.push_back('0');
    out += std::to_string(value);
}

}  // namespace

std::string short_date_format() { return setting("TARVEX_DATE_FORMAT", "yyyy-MM-dd"); }

std::string long_time_format() { return setting("TARVEX_TIME_FORMAT", "H:mm:ss"); }

std::string format_datetime(const std::tm& when, std::string_view f) {
    std::string out;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '\'') {
            ++i;
            while (i < f.size()) {
                if (f[i] == '\'') {
                    // Inside quotes, '' gives one quote; a quote never closed copies the rest of
                    // the pattern.
                    if (i + 1 < f.size() && f[i + 1] == '\'') {
                        out.push_back('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out.push_back(f[i++]);
            }
            continue;
        }
        // The whole run of one letter is one field, so "yyyy" takes four characters.
        std::size_t run = 1;
        while (i + run < f.size() && f[i + run] == c) ++run;
        const bool two = run >= 2;
        const int year = when.tm_year + 1900;
        // Midnight and noon both show as 12, and 13 shows as 1.
        const int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
        switch (c) {
            case 'y':
                // Three or more y give the full year; one or two give year % 100, so 2007 gives
                // "07" or "7".
                if (run >= 3) out += std::to_string(year);
                else number(out, year % 100, two);
                break;
            case 'M': number(out, when.tm_mon + 1, two); break;
            case 'd': number(out, when.tm_mday, two); break;
            case 'H': number(out, when.tm_hour, two); break;
            case 'h': number(out, hour12, two); break;
            case 'm': number(out, when.tm_min, two); break;
            case 's': number(out, when.tm_sec, two); break;
            case 't':
                out += when.tm_hour < 12 ? (two ? "AM" : "A") : (two ? "PM" : "P");
                break;
            // An unknown letter keeps its whole run, so "::" stays "::".
            default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

std::string local_datetime_text(const std::tm& when) {
    return format_datetime(when, short_date_format()) + " " +
           format_datetime(when, long_time_format());
}

std::string local_datetime_text_now() { return local_datetime_text(local_now().tm); }

}  // namespace tarvex::platform
