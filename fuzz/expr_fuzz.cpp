// libFuzzer target of the expression evaluator: any byte string is an
// expression; the evaluator must answer without crashing and keep the
// properties of tests/expr/expr_properties.h. test_expr replays
// fuzz/corpus/expr.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "expr/expr_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string broken = tarvex::expr::fuzz::check_properties(text);
    if (!broken.empty()) {
        std::fprintf(stderr, "property broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
