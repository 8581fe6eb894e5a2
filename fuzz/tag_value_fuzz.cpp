// libFuzzer target for the tag reader. Build with clang:
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTARVEX_FUZZ=ON
//   cmake --build build-fuzz --target tag_value_fuzz
//   build-fuzz/bin/tag_value_fuzz fuzz/corpus/tag_value
// Inputs worth keeping go into fuzz/corpus/tag_value; the common tests replay them.
#include <cstdio>
#include <cstdlib>

#include "common/tag_value_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = tarvex::test::check_tag_value(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "GetTagValue: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
