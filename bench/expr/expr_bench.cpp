// Evaluation of the formulas a laboratory uses for calculated results, as they
// arrive from the host (upper case, blanks).
#include <benchmark/benchmark.h>

#include <string>

#include "expr/evaluator.h"

namespace {

void BM_Evaluate(benchmark::State& state, const std::string& expression) {
    for (auto _ : state) benchmark::DoNotOptimize(tarvex::expr::EvaluateToValue(expression));
    state.SetLabel(tarvex::expr::LastParseError());
}

// LDL cholesterol from total, HDL and triglycerides (mmol/L).
BENCHMARK_CAPTURE(BM_Evaluate, ldl_friedewald, std::string("5.62 - 1.31 - 1.84/2.2"));
// Non-HDL cholesterol and the atherogenic index.
BENCHMARK_CAPTURE(BM_Evaluate, atherogenic_index, std::string("(5.62-1.31)/1.31"));
// An eGFR of the MDRD kind: creatinine in umol/L, age, a factor.
BENCHMARK_CAPTURE(BM_Evaluate, egfr,
                  std::string("186 * (88/88.4)^-1.154 * 45^-0.203 * 0.742"));
// Body mass index, body surface area (Mosteller).
BENCHMARK_CAPTURE(BM_Evaluate, bmi, std::string("70 / 1.75^2"));
BENCHMARK_CAPTURE(BM_Evaluate, bsa, std::string("SQRT(175*70/3600)"));
// Anion gap and a capped ratio.
BENCHMARK_CAPTURE(BM_Evaluate, anion_gap, std::string("(140 + 4.1) - (102 + 24)"));
BENCHMARK_CAPTURE(BM_Evaluate, capped_ratio, std::string("MIN(MAX(12.5/4.1, 0), 10)"));
// A failing formula (an empty result cell) costs no more than a good one.
BENCHMARK_CAPTURE(BM_Evaluate, error, std::string("5.62 - /2.2"));

}  // namespace
