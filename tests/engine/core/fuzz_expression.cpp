// libFuzzer target: template expressions and bracketed texts.
#include <cstdio>
#include <cstdlib>

#include "fuzz_checks.h"

// libFuzzer calls this for each input; a fault is printed, and abort() makes libFuzzer keep the
// input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string fault = tarvex::test::check_expression(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
