// f_tarvex on the sample haematology report (style 3: results, flags,
// split ranges, signatures, graphs and QR code) with a warm library, against
// the engine alone preparing and exporting the same loaded report.
//
//   PlainEnginePdf     prepare + PDF of the report as the job leaves it loaded
//   TarvexPdf          f_tarvex(..., 1802): header, results, options, style
//                      selection, pictures, variables, prepare, PDF
//   TarvexJpeg         f_tarvex(..., 241)
//   TarvexGroupPdf     f_tarvex(..., 1802) on the report printed by groups
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/report.h"
#include "host/exports.h"
#include "report/codes.h"
#include "report/dm_main.h"

namespace {

namespace fs = std::filesystem;

// A private folder with a copy of the sample database.
struct Workspace {
    Workspace() {
        std::string tmpl = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
        dir = tmpl;
        fs::create_directories(dir / "root");
        fs::copy_file(fs::path(TARVEX_BINARY_DIR) / "sample/lis.db", dir / "lis.db");
        ::setenv("TARVEX_HOST_DIR", dir.c_str(), 1);
        ::setenv("TARVEX_ROOT", (dir / "root").c_str(), 1);
        ::setenv("TARVEX_KEYS", "none", 1);
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string connection() const { return "Provider=SQLite;Data Source=" + (dir / "lis.db").string(); }
    fs::path dir;
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

struct Library {
    Library() {
        handle = ::dlopen(TARVEX_BINARY_DIR "/lib/libtarvexdll.so", RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(::dlerror());
        lisinit = reinterpret_cast<decltype(&f_lisinit)>(::dlsym(handle, "f_lisinit"));
        setsysparm = reinterpret_cast<decltype(&f_setsysparm)>(::dlsym(handle, "f_setsysparm"));
        tarvex = reinterpret_cast<decltype(&f_tarvex)>(::dlsym(handle, "f_tarvex"));
        if (lisinit(workspace().connection().c_str(), "", "") != 0) throw std::runtime_error("f_lisinit");
        const std::string params = "<EXPORTPDFPATH>" + (workspace().dir / "pdf").string() +
                                   "</EXPORTPDFPATH><EXPORTPICPATH>" + (workspace().dir / "jpg").string() +
                                   "</EXPORTPICPATH>";
        setsysparm(params.c_str());
    }
    void* handle = nullptr;
    decltype(&f_lisinit) lisinit = nullptr;
    decltype(&f_setsysparm) setsysparm = nullptr;
    decltype(&f_tarvex) tarvex = nullptr;
};

Library& library() {
    static Library l;
    return l;
}

void PlainEnginePdf(benchmark::State& state) {
    // The module as the job leaves it: every query open, the style loaded.
    tarvex::report::Tdmd_main dm;
    dm.HostDir = workspace().dir.string() + "/";
    dm.ExportPdfPath = (workspace().dir / "plain").string();
    dm.con_main.set_connection_string(workspace().connection());
    dm.con_main.open();
    if (dm.PrintLabReport("2612010001", tarvex::report::omExportPdf, 0, "") < 1)
        state.SkipWithError("the report did not export");
    const std::string file = (workspace().dir / "plain.pdf").string();
    for (auto _ : state) {
        dm.rm_report.prepare();
        dm.rm_report.export_to(tarvex::engine::ExportFilter::Pdf, file);
    }
}
BENCHMARK(PlainEnginePdf)->Unit(benchmark::kMillisecond);

void Tarvex(benchmark::State& state, const char* report, int type) {
    Library& lib = library();
    if (lib.tarvex(report, type) < 1) state.SkipWithError("the report did not export");
    for (auto _ : state) benchmark::DoNotOptimize(lib.tarvex(report, type));
}
BENCHMARK_CAPTURE(Tarvex, Pdf, "2612010001", 1802)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tarvex, Jpeg, "2612010001", 241)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tarvex, GroupPdf, "2612010005", 1802)->Unit(benchmark::kMillisecond);

}  // namespace
