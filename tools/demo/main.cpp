// tarvex_demo: a small host program for the library.
//
//   tarvex_demo                    runs every section with its examples
//   tarvex_demo EXPR...            evaluates the given expressions
//   tarvex_demo --reports [DIR]    only the laboratory reports, written to DIR
//
// Each section shows one family of exports; they share the loaded library.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "host_library.h"
#include "lab_report_section.h"

namespace {

const std::vector<std::string> kExampleExpressions = {
    "1+2*3",
    "10-2-3",
    "(1+2)*3+4",
    "2^-1",
    "(5.2-1.3-1.8/2.2)",           // LDL-C from TC, HDL-C and TG (mmol/L)
    "186*(88/88.4)^-1.154*45^-0.203",  // an eGFR-style formula
    "max(3.1,min(4.5,9))",
    "SQRT( 16 )",
    "1/0",
    "exp(1000)",
};

void evaluate_section(const demo::HostLibrary& library, const std::vector<std::string>& expressions) {
    auto evaluate = DEMO_EXPORT(library, func_evaluate2val);
    std::printf("== func_evaluate2val ==\n");
    for (const std::string& e : expressions) std::printf("%-36s = %.10g\n", e.c_str(), evaluate(e.c_str()));
    std::printf("(0 is also the answer for an expression that has no value)\n");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        demo::HostLibrary library;
        std::printf("library: %s\n", library.path().c_str());
        std::vector<std::string> args(argv + 1, argv + argc);
        if (!args.empty() && args[0] == "--reports")
            return demo::lab_report_section(library, args.size() > 1 ? args[1] : std::string());
        evaluate_section(library, args.empty() ? kExampleExpressions : args);
        if (args.empty()) return demo::lab_report_section(library, {});
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvex_demo: %s\n", e.what());
        return 1;
    }
}
