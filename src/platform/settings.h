#pragma once
// Settings beyond the ones stored in config.ini and the database: environment
// variables, read each time they are asked for so that a host (or a test) can
// change them between calls.
#include <string>

namespace tarvex::platform {

//! The value of environment variable `name`, or `fallback` when unset or empty.
std::string setting(const char* name, const std::string& fallback = {});

//! An integer setting; `fallback` when unset, empty or not a whole number.
int setting_int(const char* name, int fallback);

}  // namespace tarvex::platform
