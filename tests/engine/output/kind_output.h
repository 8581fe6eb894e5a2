#pragma once
// Objects of a kind printed for real: a template of one title band laid out
// with the pango measurer over the given datasets, then written as a PDF or
// as JPEG pages, so the kinds' tests read back what the outputs hold.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/layout.h"
#include "engine/render.h"
#include "engine/template_stream.h"
#include "engine/text_measure.h"
#include "output_test_support.h"

namespace tarvex::engine::test {

//! Margins of the printed page, in points: a box at x mm of its band is at
//! kMargin + x * kPointsPerMm on the page.
constexpr double kMarginMm = 10;
constexpr double kMargin = kMarginMm * kPointsPerMm;

//! A template of one A4 page, margins 10 mm, and one band of `band_kind`
//! (over `dataset` when given) holding `objects` (a JSON list).
inline Template page_of(const std::string& objects, const std::string& band_kind = "report_title",
                        const std::string& dataset = "", double band_height = 200) {
    return template_from_json(
        R"({"pages": [{"margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}, "bands": [{"kind": ")" +
        band_kind + R"(", "height": )" + std::to_string(band_height) + R"(, "dataset": ")" + dataset +
        R"(", "objects": )" + objects + "}]}]}");
}

//! The template laid out as the library prints it.
inline PreparedReport print_template(const Template& t,
                                     std::vector<std::pair<std::string, data::Dataset*>> datasets = {},
                                     std::vector<std::string>* notes = nullptr) {
    LayoutInput in;
    in.templ = &t;
    in.datasets = std::move(datasets);
    in.notes = notes;
    return layout_report(in, default_text_measurer());
}

//! The words of the pages as pdftotext -bbox reads them from their PDF.
inline std::vector<PdfWord> words_of(const PreparedReport& pages, const TempDir& dir) {
    const std::string pdf = dir.file("pages.pdf");
    PdfOptions options;
    options.fixed_date = true;
    export_pdf(pages, pdf, options);
    return pdf_words(pdf);
}

//! The box of an object at (x, y, w, h) mm of the band, in points on the page.
inline Rect box_mm(double x, double y, double w, double h) {
    return {kMargin + x * kPointsPerMm, kMargin + y * kPointsPerMm, w * kPointsPerMm, h * kPointsPerMm};
}

}  // namespace tarvex::engine::test
