// libFuzzer target for the tag reader (see fuzz/CMakeLists.txt for building
// and running). test_common replays fuzz/corpus/tag_value.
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
