// The saved inputs of the T-SQL fuzz target, run as ordinary tests.
#include <gtest/gtest.h>

#include "data/tsql_check.h"
#include "support/saved_inputs.h"

namespace {

TEST(TsqlCorpus, SavedInputsHold) {
    const auto inputs = tarvex::test::saved_inputs("tsql");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, data] : inputs)
        EXPECT_EQ(tarvex::test::check_tsql(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), "")
            << name;
}

}  // namespace
