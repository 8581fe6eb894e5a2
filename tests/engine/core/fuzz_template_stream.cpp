// libFuzzer target: template streams and documents.
#include <cstdio>
#include <cstdlib>

#include "fuzz_checks.h"

// Entry point for each input; a non-empty fault is printed, then abort() makes libFuzzer save the
// input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string fault = tarvex::test::check_template_stream(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
