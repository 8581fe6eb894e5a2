// The saved inputs of the code-page fuzz target, run as ordinary tests.
#include <gtest/gtest.h>

#include "platform/codepage_check.h"
#include "support/saved_inputs.h"

namespace {

const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(CodepageCorpus, SavedInputsHold) {
    const auto inputs = tarvex::test::saved_inputs("codepage");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, data] : inputs) EXPECT_EQ(tarvex::test::check_codepage(bytes(data), data.size()), "") << name;
    ::unsetenv("TARVEX_CODEPAGE");
}

TEST(CodepageCorpus, CheckSeesInvalidUtf8) {
    // The validator the check relies on refuses what a converter must never make.
    const char* const bad[] = {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80"};
    for (const char* b : bad) EXPECT_FALSE(tarvex::test::valid_utf8(b)) << b;
    EXPECT_TRUE(tarvex::test::valid_utf8("中文 ok \xF0\x9F\x98\x80"));
}

}  // namespace
