// The first report of a fresh process: fonts, font map and pictures loaded
// from nothing, one lab-report page (or N pages) exported as PDF and,
// optionally, JPEG. Prints the time from start to the written file; run it
// under /usr/bin/time -v for the peak memory.
//   engine_first_report OUT_FOLDER [PAGES] [jpeg]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render.h"
#include "engine/text_layout.h"
#include "output_test_support.h"

int main(int argc, char** argv) {
    using namespace tarvex::engine;
    const auto start = std::chrono::steady_clock::now();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER [PAGES] [jpeg]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int pages = argc > 2 ? std::atoi(argv[2]) : 1;
    const bool jpeg = argc > 3 && std::strcmp(argv[3], "jpeg") == 0;
    ensure_font_aliases();
    const auto fonts = std::chrono::steady_clock::now();
    PreparedReport report;
    report.document_name = "报告单 20261212001";
    for (int p = 1; p <= pages; ++p) report.pages.push_back(test::lab_report_page(40, p));
    const auto built = std::chrono::steady_clock::now();
    export_pdf(report, folder + "/first.pdf", PdfOptions{report.document_name, false});
    const auto pdf = std::chrono::steady_clock::now();
    if (jpeg) export_jpeg(report, folder + "/first.jpg", 1.0);
    const auto end = std::chrono::steady_clock::now();
    const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("pages %d: fontconfig %.2f ms, build %.2f ms, PDF %.2f ms%s, total %.2f ms\n", pages,
                ms(start, fonts), ms(fonts, built),
                ms(built, pdf), jpeg ? (", JPEG " + std::to_string(ms(pdf, end)) + " ms").c_str() : "",
                ms(start, end));
    return 0;
}
