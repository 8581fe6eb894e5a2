#include "platform/clock.h"

#include <sys/time.h>

#include <mutex>

namespace tarvex::platform {
namespace {

// Plain static data with nothing to destroy: a thread still stamping a log
// line while the process exits reads it safely.
std::mutex fixed_mutex;
std::optional<LocalTime> fixed;

}  // namespace

LocalTime local_now() {
    {
        const std::lock_guard lock(fixed_mutex);
        if (fixed) return *fixed;
    }
    timeval now{};
    ::gettimeofday(&now, nullptr);
    LocalTime local;
    const std::time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &local.tm);
    local.millisecond = int(now.tv_usec / 1000);
    return local;
}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    LocalTime when;
    when.tm.tm_year = year - 1900;
    when.tm.tm_mon = month - 1;
    when.tm.tm_mday = day;
    when.tm.tm_hour = hour;
    when.tm.tm_min = minute;
    when.tm.tm_sec = second;
    when.tm.tm_isdst = -1;
    // Day of the week and of the year, as the real clock gives them.
    std::tm normalised = when.tm;
    if (::timegm(&normalised) != -1) {
        when.tm.tm_wday = normalised.tm_wday;
        when.tm.tm_yday = normalised.tm_yday;
    }
    when.millisecond = millisecond;
    const std::lock_guard lock(fixed_mutex);
    previous_ = fixed;
    fixed = when;
}

FixedClock::~FixedClock() {
    const std::lock_guard lock(fixed_mutex);
    fixed = previous_;
}

}  // namespace tarvex::platform
