// libFuzzer target for templates laid out and drawn: a template that loads
// prepares over small in-memory datasets and its first pages draw into a PDF,
// or it is refused with an Error. test_engine_core replays fuzz/corpus/template_render.
#include <cstdio>
#include <cstdlib>

#include "engine/core/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string fault = tarvex::test::check_template_render(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
