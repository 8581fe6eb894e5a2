#pragma once
// Charts as template objects: the chart's definition (chart_model.h) read
// from and written to the template document, its values taken from fixed
// numbers, expressions and the rows of report datasets when it prints, and
// its property descriptors (chart_kind.cpp).
#include <string>
#include <vector>

#include "engine/objects/chart_model.h"
#include "engine/objects/field_io.h"
#include "engine/objects/object_kind.h"

namespace tarvex::engine {

class ChartObject final : public ObjectBodyOf<ChartObject> {
public:
    static constexpr std::string_view kKind = "chart";

    Chart chart;

    bool operator==(const ChartObject& o) const { return chart == o.chart; }

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& chart_kind();

//! The document's words of the chart's choices.
extern const Word<ChartType> kChartTypes[5];
extern const Word<ChartLegend> kChartLegends[4];
extern const Word<ChartCategoryLabels> kChartCategoryLabels[4];
extern const Word<ChartValueLabels> kChartValueLabels[3];

//! A number as a chart's texts write it: the shortest text that reads back
//! as the same double ("5.92", "-3", "1e+300").
std::string chart_number_text(double v);
//! A text of the designer's panel as the chart's number: a plain number, or
//! else an expression (blank: nullopt).
std::optional<ChartNumber> chart_number_of_text(const std::string& text);

}  // namespace tarvex::engine
