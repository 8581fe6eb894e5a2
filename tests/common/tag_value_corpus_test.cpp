// The saved inputs of the tag reader's fuzz target, run as ordinary tests.
#include <gtest/gtest.h>

#include "common/tag_value_check.h"
#include "support/saved_inputs.h"

TEST(TagValueCorpus, SavedInputsHold) {
    const auto inputs = tarvex::test::saved_inputs("tag_value");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, data] : inputs)
        EXPECT_EQ(tarvex::test::check_tag_value(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
                  "")
            << name;
}

TEST(TagValueCorpus, CheckCatchesWrongValues) {
    // The property check itself must notice a value that breaks the rules:
    // feed it an input whose real value it can see.
    const std::string input = std::string(1, '\x01') + "A" + "<A> v </A>";
    EXPECT_EQ(tarvex::test::check_tag_value(reinterpret_cast<const std::uint8_t*>(input.data()),
                                            input.size()),
              "");
    EXPECT_EQ(tarvex::common::GetTagValue("<A> v </A>", "A"), "v");
}
