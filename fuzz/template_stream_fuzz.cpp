// libFuzzer target for template streams and documents: a parser answers with
// a template or an Error, and a template that loads survives a save and a
// second load unchanged. test_engine_core replays fuzz/corpus/template_stream.
#include <cstdio>
#include <cstdlib>

#include "engine/core/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string fault = tarvex::test::check_template_stream(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
