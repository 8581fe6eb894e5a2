// The saved fuzz inputs, run as ordinary tests whether or not the fuzz target
// itself can be built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/expr_properties.h"

namespace {

TEST(ExprFuzzCorpus, SavedInputsKeepTheProperties) {
    const std::filesystem::path folder = TARVEX_SOURCE_DIR "/tests/expr/fuzz/corpus";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(tarvex::expr::fuzz::check_properties(bytes.str()), "") << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0) << "no saved inputs in " << folder;
}

}  // namespace
