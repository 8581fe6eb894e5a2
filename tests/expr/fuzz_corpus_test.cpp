// The saved fuzz inputs, run as ordinary tests whether or not the fuzz target
// itself can be built.
#include <gtest/gtest.h>

#include "expr/expr_properties.h"
#include "support/saved_inputs.h"

namespace {

TEST(ExprFuzzCorpus, SavedInputsKeepTheProperties) {
    const auto inputs = tarvex::test::saved_inputs("expr");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, bytes] : inputs)
        EXPECT_EQ(tarvex::expr::fuzz::check_properties(bytes), "") << name;
}

}  // namespace
