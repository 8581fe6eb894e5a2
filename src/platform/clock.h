#pragma once
// The one place the library reads the time of day. Every "now" of a job (the
// DATE, TIME and NOW of expressions, the stamps of log lines, the database's
// getdate(), the print date a job falls back on) is local_now(), so a test
// can fix the time (FixedClock) and expect exact texts. File ages are the
// file system's affair and read its clock directly (files.h).
#include <ctime>
#include <optional>

namespace tarvex::platform {

struct LocalTime {
    std::tm tm{};          //!< the machine's local calendar time
    int millisecond = 0;   //!< 0-999
};

//! The local time now, or the time a FixedClock holds.
LocalTime local_now();

//! While it lives, local_now() answers the time it was given, in every thread
//! of the process; the clock that was in force before comes back afterwards.
//! For tests: one at a time, made and ended on one thread.
class FixedClock {
public:
    FixedClock(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    std::optional<LocalTime> previous_;
};

}  // namespace tarvex::platform
