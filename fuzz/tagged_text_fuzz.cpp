// libFuzzer target for the tagged texts and option texts hosts send: the
// f_setsysparm text, option texts (name:value pairs) and report-file
// requests, on one data module without a connection. test_report replays
// fuzz/corpus/tagged_text.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "report/tagged_text_check.h"

namespace {

struct Place {
    std::filesystem::path top, out;
    tarvex::report::Tdmd_main* dm = nullptr;
};

Place& place() {
    static Place* p = [] {
        auto* made = new Place;
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvex-fuzz-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        made->top = tmpl;
        made->out = made->top / "root/out";
        std::filesystem::create_directories(made->out);
        std::filesystem::create_directories(made->top / "host");
        ::setenv("TARVEX_ROOT", (made->top / "root").c_str(), 1);
        ::setenv("TARVEX_CODEPAGE", "936", 1);
        made->dm = new tarvex::report::Tdmd_main;
        inside(*made->dm).session.HostDir = (made->top / "host").string() + "/";
        return made;
    }();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Place& p = place();
    const std::string problem = tarvex::test::check_tagged_text(*p.dm, p.top, "\\out\\", p.out, data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "tagged text: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
