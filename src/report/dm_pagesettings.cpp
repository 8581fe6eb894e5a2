// Paper, orientation, margins and printer that hosts fix for laboratory
// reports, kept in the module and written into each loaded lab template.
#include <cmath>
#include <string>

#include "data/field.h"
#include "data/value.h"
#include "platform/error.h"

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

// Largest settings taken: far beyond any paper or roll a laboratory prints on,
// and small enough that the engine's whole units cannot overflow.
constexpr double kMaxPaperCm = 1000.0;
constexpr double kMaxMarginMm = 1000.0;

// Why these settings cannot be applied, or empty. A custom paper needs a size
// from 0 to kMaxPaperCm; a margin is either negative (keep the template's) or
// at most kMaxMarginMm; nothing may be NaN.
std::string page_settings_problem(std::int32_t paper_size, double width, double height,
                                  const double (&margins)[4]) {
    auto text = [](double v) { return data::float_text(v); };
    if (paper_size == kCustomPaper) {
        for (double v : {width, height})
            if (!(v >= 0 && v <= kMaxPaperCm))
                return "纸张宽度或高度超出范围(0至1000厘米):" + text(width) + " x " + text(height);
    }
    static const char* const kNames[] = {"左", "上", "右", "下"};
    for (int i = 0; i < 4; ++i)
        if (std::isnan(margins[i]) || margins[i] > kMaxMarginMm)
            return std::string(kNames[i]) + "边距超出范围(至多1000毫米):" + text(margins[i]);
    return {};
}

}  // namespace

int Tdmd_main::SetPageSettings(std::int32_t paper_size, std::int32_t orientation, double width,
                               double height, double margin_left, double margin_top,
                               double margin_right, double margin_bottom,
                               const std::string& printer_name) {
    // Numbers no page can have would reach undefined conversions on the way
    // to the engine; they are refused here, where the host can still learn of
    // it, and the settings stay as they were.
    const std::string problem =
        page_settings_problem(paper_size, width, height, {margin_left, margin_top, margin_right, margin_bottom});
    if (!problem.empty()) {
        WritePrintLog("页面设置未采用," + problem);
        return -1;
    }
    page_.PaperSize = paper_size;
    page_.PaperWidth = width;
    page_.PaperHeight = height;
    page_.MarginLeft = margin_left;
    page_.MarginTop = margin_top;
    page_.MarginRight = margin_right;
    page_.MarginBottom = margin_bottom;
    if (paper_size != kCustomPaper) {
        page_.PaperWidth = 0.0;
        page_.PaperHeight = 0.0;
    }
    SelectPrinter(printer_name);
    page_.PrinterName = printer_name;
    page_.Orientation = orientation;
    return 0;
}

void Tdmd_main::ApplyPageSettings() {
    const PageSettings& s = page_;
    const std::string problem = page_settings_problem(s.PaperSize, s.PaperWidth, s.PaperHeight,
                                                      {s.MarginLeft, s.MarginTop, s.MarginRight, s.MarginBottom});
    if (!problem.empty()) throw Error("页面设置超出范围," + problem);
    const bool change_paper =
        s.PaperSize >= 0 && (s.PaperSize != kCustomPaper || (s.PaperWidth != 0.0 && s.PaperHeight != 0.0));
    const engine::Orientation orientation =
        s.Orientation == 2 ? engine::Orientation::Landscape : engine::Orientation::Portrait;
    const int pages = rm_report.template_page_count();
    for (int i = 0; i < pages; ++i) {
        if (change_paper)
            rm_report.change_paper(i, s.PaperSize, engine_units(s.PaperWidth, 100),
                                   engine_units(s.PaperHeight, 100), 0, orientation);
        // A negative setting keeps the page's own margin.
        const engine::TemplatePage& page = rm_report.templ().pages[static_cast<std::size_t>(i)];
        auto margin = [](double setting, double page_mm) -> double {
            return setting >= 0 ? engine_units(setting, 1000) : page_mm * 1000;
        };
        rm_report.set_margins(i, margin(s.MarginLeft, page.margin_left), margin(s.MarginTop, page.margin_top),
                              margin(s.MarginRight, page.margin_right),
                              margin(s.MarginBottom, page.margin_bottom));
    }
}

void Tdmd_main::SelectPrinter(const std::string& name) {
    if (name.empty()) return;
    rm_report.select_printer(name);
    const std::string selected = rm_report.printer_name();
    if (data::same_name(selected, name)) return;
    // A queue renamed or not yet set up on this computer still prints, on
    // the default printer; the log says where the pages went.
    WritePrintLog(selected.empty() ? "打印机[" + name + "]不存在,也没有默认打印机"
                                   : "打印机[" + name + "]不存在,使用默认打印机[" + selected + "]");
}

}  // namespace tarvex::report
