#pragma once
// What the file outputs of prepared pages share: their names and the checks
// before anything is written. Internal to the engine.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/display_list.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/files.h"

namespace tarvex::engine::detail {

//! Files of a many-file export are renamed into place only once every one of
//! them is complete: a failure on page 3 leaves neither a new page 1 nor any
//! temporary behind.
inline void commit_all(std::vector<platform::AtomicFile>& files) {
    for (platform::AtomicFile& f : files) f.commit();
}

//! folder + name from folder + name + extension (any of `extensions`, in any
//! letter case).
inline std::string strip_extension(const std::string& path, std::initializer_list<const char*> extensions) {
    for (const char* ext : extensions)
        if (platform::ascii_iends_with(path, ext)) return path.substr(0, path.size() - std::strlen(ext));
    return path;
}

inline std::string four_digits(std::size_t k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04zu", k);
    return buf;
}

inline std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

inline void require_pages(const PreparedReport& report) {
    if (report.pages.empty()) throw Error("the report has no prepared pages");
}

inline void require_scale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale) || scale > 20)
        throw Error("export scale must be greater than 0 (and at most 20), not " + std::to_string(scale));
}

}  // namespace tarvex::engine::detail
