#pragma once
// The standard output of a shell command, for tests that read their results
// back with real tools (pdftotext, pdfinfo, zbarimg, xmllint).
#include <cstdio>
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

}  // namespace tarvex::test
