// A very long text in one stretched text object: 64 KB and 1 MB, laid out
// (measured and divided over as many pages as it needs) and then laid out
// and drawn as PDF. Two texts: letters without a single break point, and
// Chinese, where a line may break after any character. Layout time must grow
// with the length of the text and no faster: after the usual table the
// ratio 1 MB / 64 KB is printed for each, against 16 for a linear cost.
//   bench_long_text [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/objects/text.h"
#include "engine/render.h"
#include "engine/report.h"
#include "engine/template.h"
#include "engine/text_layout.h"

namespace {

using namespace tarvex::engine;

constexpr std::size_t kSmall = 64 * 1024;
constexpr std::size_t kLarge = 1024 * 1024;

// `bytes` of text without a break point (letters) or of Chinese characters.
std::string long_text(std::size_t bytes, bool chinese) {
    std::string text;
    text.reserve(bytes + 3);
    static const char* const kHan[] = {"检", "验", "报", "告", "结", "果", "描", "述"};
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        if (chinese)
            text += kHan[i % 8];
        else
            text += static_cast<char>('A' + i % 26);
    }
    text.resize(bytes - bytes % (chinese ? 3 : 1));
    return text;
}

// One data band with one stretched text object showing the report variable
// 长文本, as a result description would.
Report& long_text_report() {
    static Report* report = [] {
        auto* r = new Report();
        r->new_report();
        Template& t = r->templ();
        Band band;
        band.kind = BandKind::MasterData;
        band.height = 10;
        band.stretch = true;
        TemplateObject text = make_object("text");
        text.name = "description";
        auto& body = text.as<TextObject>();
        body.text = "[长文本]";
        body.font.family = "宋体";
        body.font.size = 9;
        text.x = 0;
        text.y = 0;
        text.w = 180;
        text.h = 10;
        body.stretch = true;
        band.objects.push_back(text);
        t.pages[0].bands = {band};
        return r;
    }();
    return *report;
}

void lay_out(benchmark::State& state, bool chinese, bool pdf) {
    const std::string text = long_text(static_cast<std::size_t>(state.range(0)), chinese);
    Report& report = long_text_report();
    for (auto _ : state) {
        // Every run measures afresh: the layout cache keeps what an earlier
        // run measured.
        state.PauseTiming();
        clear_text_layout_cache();
        SetReportVariable("长文本", text);
        state.ResumeTiming();
        report.prepare();
        if (pdf) benchmark::DoNotOptimize(pdf_bytes(report.prepared()));
    }
    state.counters["pages"] = double(report.page_count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Layout_NoBreakPoints(benchmark::State& state) { lay_out(state, false, false); }
void BM_Layout_Chinese(benchmark::State& state) { lay_out(state, true, false); }
void BM_LayoutAndPdf_NoBreakPoints(benchmark::State& state) { lay_out(state, false, true); }
void BM_LayoutAndPdf_Chinese(benchmark::State& state) { lay_out(state, true, true); }

// Medians of three runs: one run of the large text is long, and a busy
// machine makes single runs vary.
BENCHMARK(BM_Layout_NoBreakPoints)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_Layout_Chinese)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_LayoutAndPdf_NoBreakPoints)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_LayoutAndPdf_Chinese)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

// Prints 1 MB / 64 KB for each benchmark after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times_[run.run_name.function_name + "/" + run.run_name.args] = {run.GetAdjustedRealTime(),
                                                                                run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // CPU time too: on a busy machine it varies less than the wall clock.
        std::printf("\n1 MB / 64 KB (linear: %.0f):      time ratio   CPU ratio\n", double(kLarge) / double(kSmall));
        for (const char* name : {"BM_Layout_NoBreakPoints", "BM_Layout_Chinese", "BM_LayoutAndPdf_NoBreakPoints",
                                 "BM_LayoutAndPdf_Chinese"}) {
            const std::string small = std::string(name) + "/" + std::to_string(kSmall);
            const std::string large = std::string(name) + "/" + std::to_string(kLarge);
            if (times_.count(small) && times_.count(large))
                std::printf("  %-32s %10.1f %11.1f\n", name, times_[large].first / times_[small].first,
                            times_[large].second / times_[small].second);
        }
    }

private:
    std::map<std::string, std::pair<double, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
