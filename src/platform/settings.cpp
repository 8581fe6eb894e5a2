/*
 * Reads settings from environment variables on each call; an unset or empty variable counts as
 * absent and gives the fallback, as does an integer value that does not parse whole.
 */
#include "platform/settings.h"

#include <charconv>
#include <cstdlib>

namespace tarvex::platform {

std::string setting(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    return v;
}

int setting_int(const char* name, int fallback) {
    const std::string v = setting(name);
    if (v.empty()) return fallback;
    int out = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // All bytes must parse: "12x", " 12", "+5" or a value beyond int's range gives the fallback.
    if (ec != std::errc{} || ptr != v.data() + v.size()) return fallback;
    return out;
}

}  // namespace tarvex::platform
