// The saved fuzz inputs run as ordinary tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_checks.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void run_corpus(const char* name, std::string (*check)(const std::uint8_t*, std::size_t)) {
    fs::path dir = fs::path(TARVEX_SOURCE_DIR) / "tests/engine/core/corpus" / name;
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        auto b = bytes_of(e.path());
        SCOPED_TRACE(e.path().string());
        EXPECT_EQ(check(b.data(), b.size()), "");
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(FuzzCorpus, TemplateStreams) { run_corpus("template", tarvex::test::check_template_stream); }
TEST(FuzzCorpus, Expressions) { run_corpus("expr", tarvex::test::check_expression); }

}  // namespace
