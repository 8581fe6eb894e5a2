// Paper, orientation, margins and printer that hosts fix for laboratory
// reports, kept in the module and written into each loaded lab template.
#include <cmath>

#include "engine/template.h"
#include "report/dm_main.h"

namespace tarvex::report {
namespace {

constexpr std::int32_t kCustomPaper = 256;

// Engine units are whole numbers; halves go to the even neighbour (the
// default rounding mode of nearbyint).
int engine_units(double value, double factor) {
    return static_cast<int>(std::nearbyint(value * factor));
}

}  // namespace

int Tdmd_main::SetPageSettings(std::int32_t paper_size, std::int32_t orientation, double width,
                               double height, double margin_left, double margin_top,
                               double margin_right, double margin_bottom,
                               const std::string& printer_name) {
    PaperSize = paper_size;
    PaperWidth = width;
    PaperHeight = height;
    MarginLeft = margin_left;
    MarginTop = margin_top;
    MarginRight = margin_right;
    MarginBottom = margin_bottom;
    if (paper_size != kCustomPaper) {
        PaperWidth = 0.0;
        PaperHeight = 0.0;
    }
    rm_report.select_printer(printer_name);
    PrinterName = printer_name;
    Orientation = orientation;
    return 0;
}

void Tdmd_main::ApplyPageSettings() {
    const bool change_paper =
        PaperSize >= 0 && (PaperSize != kCustomPaper || (PaperWidth != 0.0 && PaperHeight != 0.0));
    const engine::Orientation orientation =
        Orientation == 2 ? engine::Orientation::Landscape : engine::Orientation::Portrait;
    const int pages = rm_report.template_page_count();
    for (int i = 0; i < pages; ++i) {
        if (change_paper)
            rm_report.change_paper(i, PaperSize, engine_units(PaperWidth, 100),
                                   engine_units(PaperHeight, 100), 0, orientation);
        // A negative setting keeps the page's own margin.
        const engine::TemplatePage& page = rm_report.templ().pages[static_cast<std::size_t>(i)];
        auto margin = [](double setting, double page_mm) -> double {
            return setting >= 0 ? engine_units(setting, 1000) : page_mm * 1000;
        };
        rm_report.set_margins(i, margin(MarginLeft, page.margin_left),
                              margin(MarginTop, page.margin_top),
                              margin(MarginRight, page.margin_right),
                              margin(MarginBottom, page.margin_bottom));
    }
}

}  // namespace tarvex::report
