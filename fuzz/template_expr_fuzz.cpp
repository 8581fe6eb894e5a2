// libFuzzer target for template expressions and bracketed texts: an answer or
// an Error, never a crash. test_engine_core replays fuzz/corpus/template_expr.
#include <cstdio>
#include <cstdlib>

#include "engine/core/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string fault = tarvex::test::check_expression(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
