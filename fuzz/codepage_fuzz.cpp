// libFuzzer target for the code-page conversions at the library's edges.
// test_platform replays fuzz/corpus/codepage.
#include <cstdio>
#include <cstdlib>

#include "platform/codepage_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = tarvex::test::check_codepage(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "code page: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
