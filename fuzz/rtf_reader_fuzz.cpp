// libFuzzer target for the RTF reader of rich texts: it never throws and
// never makes more paragraphs than its text has bytes and one (the first
// byte of an input picks the caller's code page). test_engine_core replays
// fuzz/corpus/rtf_reader.
#include <cstdio>
#include <cstdlib>

#include "engine/core/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string fault = tarvex::test::check_rtf_reader(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "RTF: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
