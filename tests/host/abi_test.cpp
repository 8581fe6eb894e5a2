// The library exports exactly the functions that host/exports.h declares, and
// the linker version script names the same ones: a symbol that leaks out of a
// static layer or the C++ runtime, or an export that is missing, fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string without_comments(std::string text) {
    text = std::regex_replace(text, std::regex(R"(/\*[\s\S]*?\*/)"), " ");
    text = std::regex_replace(text, std::regex(R"(//[^\n]*)"), " ");
    // Preprocessor lines (the definition of TARVEX_API itself) declare nothing.
    return std::regex_replace(text, std::regex(R"((^|\n)[ \t]*#[^\n]*)"), "\n");
}

// Names of the functions declared with TARVEX_API.
std::set<std::string> declared_exports() {
    const std::string header = without_comments(read_file(TARVEX_SOURCE_DIR "/src/host/exports.h"));
    std::set<std::string> names;
    const std::regex decl(R"(TARVEX_API\s+[^;(]*?\b([A-Za-z_]\w*)\s*\()");
    for (std::sregex_iterator it(header.begin(), header.end(), decl), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

std::set<std::string> version_script_globals() {
    const std::string script =
        without_comments(read_file(TARVEX_SOURCE_DIR "/src/host/libtarvexdll.map"));
    const std::smatch m = [&] {
        std::smatch r;
        std::regex_search(script, r, std::regex(R"(global:([^:]*?)local:)"));
        return r;
    }();
    std::set<std::string> names;
    const std::string globals = m.size() > 1 ? m[1].str() : "";
    const std::regex name(R"(([A-Za-z_]\w*)\s*;)");
    for (std::sregex_iterator it(globals.begin(), globals.end(), name), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

std::set<std::string> dynamic_symbols(const std::string& library) {
    const std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::set<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
        else ADD_FAILURE() << "unexpected nm line: " << line;
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

TEST(Abi, HeaderListsTheExports) {
    const std::set<std::string> declared = declared_exports();
    EXPECT_TRUE(declared.count("func_evaluate2val"));
}

TEST(Abi, VersionScriptMatchesTheHeader) {
    EXPECT_EQ(version_script_globals(), declared_exports());
}

TEST(Abi, LibraryExportsExactlyTheDeclaredFunctions) {
    const std::set<std::string> exported =
        dynamic_symbols(TARVEX_BINARY_DIR "/lib/libtarvexdll.so");
    EXPECT_EQ(exported, declared_exports());
}

}  // namespace
