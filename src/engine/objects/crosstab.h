#pragma once
// Cross-tabs: the rows of a report dataset gathered into a table, rows by one
// or more row fields, columns by one or more column fields, each cell an
// aggregate (sum, count, average, minimum, maximum, first) of a value field,
// with totals of each row and each column. Wider than its box, the columns
// continue in column sets, each on a page of its own with the row headers
// repeated; taller than the page, the rows continue with the column headers
// repeated.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/objects/crosstab_data.h"
#include "engine/objects/object_kind.h"

namespace tarvex::engine {

class CrosstabObject final : public ObjectBodyOf<CrosstabObject> {
public:
    static constexpr std::string_view kKind = "crosstab";

    std::string dataset;                     //!< a report dataset ("db_detail")
    std::vector<std::string> row_fields;     //!< its fields that make the rows, outermost first
    std::vector<std::string> column_fields;  //!< its fields that make the columns, outermost first
    std::string value_field;                 //!< aggregated in the cells; empty: rows are counted
    CrossAggregate aggregate = CrossAggregate::Sum;
    CrossOrder order = CrossOrder::Appearance;
    bool row_totals = true;     //!< a total column at the right: each row's total
    bool column_totals = true;  //!< a total row at the bottom: each column's total
    std::string total_label = "合计";
    std::string empty_text;     //!< where no value falls
    std::string number_format;  //!< FormatFloat's format for cells and totals; empty: as the value reads
    std::string header_format;  //!< FormatFloat's format for header values that are numbers
    Font header_font{"宋体", 9, true};
    Font font;
    Color header_fill = kNoColor;
    Color fill = kNoColor;
    HAlign header_halign = HAlign::Center;
    HAlign halign = HAlign::Right;
    double row_height = 6;      //!< mm, every row
    double header_width = 25;   //!< mm, each row-header column
    double column_width = 20;   //!< mm, each value column
    double line_width = 0.5;    //!< points
    Color line_color = kBlack;

    bool operator==(const CrosstabObject& o) const;

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;

private:
    auto fields() const {
        return std::tie(dataset, row_fields, column_fields, value_field, aggregate, order, row_totals, column_totals,
                        total_label, empty_text, number_format, header_format, header_font, font, header_fill, fill,
                        header_halign, halign, row_height, header_width, column_width, line_width, line_color);
    }
};

inline bool CrosstabObject::operator==(const CrosstabObject& o) const { return fields() == o.fields(); }

const ObjectKind& crosstab_kind();

//! The table a cross-tab draws: every text in place, before it is cut into
//! column sets and pages.
struct CrossGrid {
    std::size_t header_columns = 1;  //!< row-header columns (one per row field, at least one)
    std::size_t header_rows = 1;     //!< column-header rows (one per column field, at least one)
    std::vector<std::string> captions;  //!< the corner's bottom row: a caption per row-header column
    //! Per column (the total column last): a label per header row; the total
    //! column's one label spans every header row.
    std::vector<std::vector<std::string>> column_labels;
    std::vector<bool> total_column;
    //! Per row (the total row last): a label per row-header column; the total
    //! row's one label spans them.
    std::vector<std::vector<std::string>> row_labels;
    std::vector<bool> total_row;
    std::vector<std::vector<std::string>> cells;  //!< [row][column]

    Font header_font, font;
    Color header_fill = kNoColor, fill = kNoColor;
    HAlign header_halign = HAlign::Center, halign = HAlign::Right;
    double row_height = 0, header_width = 0, column_width = 0;  //!< points
    double line_width = 0.5;
    Color line_color = kBlack;
};

//! The print of a cross-tab's grid: column sets one below the other, each
//! starting a page (page_end), rows breaking between pages under repeated
//! column headers (split).
std::unique_ptr<ObjectPrint> crosstab_print(std::shared_ptr<const CrossGrid> grid);

}  // namespace tarvex::engine
