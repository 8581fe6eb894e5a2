// The saved inputs of the tagged-text fuzz target, run as ordinary tests on
// a data module without a connection.
#include <gtest/gtest.h>

#include <filesystem>

#include "dm_fixture.h"
#include "report/tagged_text_check.h"
#include "support/saved_inputs.h"

namespace tarvex::test {
namespace {

class TaggedTextCorpus : public DataModuleTest {};

TEST_F(TaggedTextCorpus, SavedInputsHold) {
    const std::filesystem::path out = std::filesystem::path(root_dir) / "out";
    std::filesystem::create_directories(out);
    const auto inputs = saved_inputs("tagged_text");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, data] : inputs)
        EXPECT_EQ(check_tagged_text(*dm, dir.path(), "\\out\\", out,
                                    reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
                  "")
            << name;
}

}  // namespace
}  // namespace tarvex::test
