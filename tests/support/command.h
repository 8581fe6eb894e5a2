#pragma once
// The standard output of a shell command, for tests that read their results
// back with real tools (pdftotext, pdfinfo, zbarimg, xmllint), and a small
// program for them to start.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tarvex::test {

inline std::string run_command(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
    return out;
}

//! Writes at `path` the program an external print command names in these
//! tests: it writes its arguments, one a line, into args.txt beside itself
//! once it has them all.
inline void write_argument_recorder(const std::string& path) {
    std::ofstream(path) << "#!/bin/sh\n"
                           "out=\"$(dirname \"$0\")/args.txt\"\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                           "mv \"$out.tmp\" \"$out\"\n";
    ::chmod(path.c_str(), 0755);
}

}  // namespace tarvex::test
