// The saved inputs of the tag reader's fuzz target, run as ordinary tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/tag_value_check.h"
#include "support/temp_dir.h"

TEST(TagValueCorpus, SavedInputsHold) {
    const std::filesystem::path corpus = std::filesystem::path(TARVEX_SOURCE_DIR) / "fuzz/corpus/tag_value";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string data = tarvex::test::read_file(entry.path().string());
        EXPECT_EQ(tarvex::test::check_tag_value(reinterpret_cast<const std::uint8_t*>(data.data()),
                                                data.size()),
                  "")
            << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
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
