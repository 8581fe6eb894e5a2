// libFuzzer target for the T-SQL rewriter and the procedure-call reader of
// the embedded backend. test_data replays fuzz/corpus/tsql.
#include <cstdio>
#include <cstdlib>

#include "data/tsql_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = tarvex::test::check_tsql(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "T-SQL: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
