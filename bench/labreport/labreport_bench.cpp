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

#include <string>

#include "engine/report.h"
#include "host/exports.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "sample_library.h"

namespace {

using tarvex::bench::Library;
using tarvex::bench::library;
using tarvex::bench::workspace;

void PlainEnginePdf(benchmark::State& state) {
    // The module as the job leaves it: every query open, the style loaded.
    tarvex::report::Tdmd_main dm;
    dm.SetSysParams("<LOGPATH>" + workspace().dir.string() + "</LOGPATH><EXPORTPDFPATH>" +
                    (workspace().dir / "plain").string() + "</EXPORTPDFPATH>");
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
