// The saved fuzz inputs run as ordinary tests.
#include <gtest/gtest.h>

#include "fuzz_checks.h"
#include "support/saved_inputs.h"

namespace {

// Loads every saved input stored under name and passes each one to check. check returns an empty
// string when the input passes and a message otherwise, and any failure prints the file name.
void run_corpus(const char* name, std::string (*check)(const std::uint8_t*, std::size_t)) {
    const auto inputs = tarvex::test::saved_inputs(name);
    // A missing or empty corpus fails here instead of passing with nothing run.
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, bytes] : inputs)
        EXPECT_EQ(check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "") << file;
}

TEST(FuzzCorpus, TemplateStreams) { run_corpus("template_stream", tarvex::test::check_template_stream); }
TEST(FuzzCorpus, TemplateRenders) { run_corpus("template_render", tarvex::test::check_template_render); }
TEST(FuzzCorpus, Expressions) { run_corpus("template_expr", tarvex::test::check_expression); }
TEST(FuzzCorpus, RtfTexts) { run_corpus("rtf_reader", tarvex::test::check_rtf_reader); }

}  // namespace
