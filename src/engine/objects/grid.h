#pragma once
// Grids (table reports): rows and columns of cells, cells merged over
// ranges, each cell with its own borders, fill, alignment, font and text
// (expressions in square brackets, as text objects). The first rows are
// header rows, repeated at the top of every page the grid continues on;
// the last rows are footer rows, printed once after the data; the rows
// between are the data rows, printed once for each record of the grid's
// dataset. A footer cell may show a total of its column's values.
//
// Everything here but the kind's functions is inline: the designer's grid
// editing works on these fields from the window module.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/objects/field_io.h"
#include "engine/objects/object_kind.h"

namespace tarvex::engine {

//! What a footer cell shows of its column's values.
enum class GridTotal { None, Sum, Count, Average, Min, Max };

inline constexpr Word<GridTotal> kGridTotalWords[6] = {{GridTotal::None, "none"},       {GridTotal::Sum, "sum"},
                                                       {GridTotal::Count, "count"},     {GridTotal::Average, "average"},
                                                       {GridTotal::Min, "min"},         {GridTotal::Max, "max"}};

struct GridCell {
    //! Literal text with expressions in square brackets, as a text object's.
    std::string text;
    Font font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Center;
    bool word_wrap = true;
    Color fill = kNoColor;
    Frame frame{true, true, true, true, 0.5, kBlack};  //!< the cell's borders
    //! On the top-left cell of a merged range: the rows and columns it
    //! spans. The cells it covers keep their fields but are not drawn.
    int row_span = 1, col_span = 1;
    //! Footer cells: the text followed by this total of the column's values.
    GridTotal total = GridTotal::None;
    //! Decimals of the total; -1: as many as the values have.
    int decimals = -1;

    bool operator==(const GridCell& o) const {
        return text == o.text && font == o.font && halign == o.halign && valign == o.valign &&
               word_wrap == o.word_wrap && fill == o.fill && same_frame(frame, o.frame) && row_span == o.row_span &&
               col_span == o.col_span && total == o.total && decimals == o.decimals;
    }
};

struct GridRow {
    double height = 6;            //!< mm; the row grows to its texts when the grid stretches
    std::vector<GridCell> cells;  //!< one per column
    bool operator==(const GridRow& o) const { return height == o.height && cells == o.cells; }
};

//! Rows [0, header_rows) are headers, the last footer_rows are footers,
//! the rest the data rows.
enum class GridSection { Header, Data, Footer };

class GridObject final : public ObjectBodyOf<GridObject> {
public:
    static constexpr std::string_view kKind = "grid";

    //! A report dataset; the data rows print once for each of its records.
    //! Empty: they print once, as the rows around them.
    std::string dataset;
    std::vector<double> columns{20, 20, 20};  //!< widths in mm
    std::vector<GridRow> rows;
    int header_rows = 1;
    int footer_rows = 0;
    //! Rows grow to the height their cells' texts need.
    bool stretch = true;
    //! Behind the cells that have no fill of their own.
    Color fill = kNoColor;

    GridObject() : rows(2, GridRow{6, std::vector<GridCell>(3)}) {}

    bool operator==(const GridObject& o) const {
        return dataset == o.dataset && columns == o.columns && rows == o.rows && header_rows == o.header_rows &&
               footer_rows == o.footer_rows && stretch == o.stretch && fill == o.fill;
    }

    int row_count() const { return static_cast<int>(rows.size()); }
    int column_count() const { return static_cast<int>(columns.size()); }
    GridCell& cell(int row, int column) { return rows[row].cells[column]; }
    const GridCell& cell(int row, int column) const { return rows[row].cells[column]; }

    GridSection section(int row) const {
        if (row < header_rows) return GridSection::Header;
        if (row >= row_count() - footer_rows) return GridSection::Footer;
        return GridSection::Data;
    }

    //! The top-left cell of the merged range holding (row, column), itself
    //! when it is merged with none.
    std::pair<int, int> anchor(int row, int column) const {
        for (int r = 0; r <= row; ++r)
            for (int c = 0; c <= column; ++c) {
                const GridCell& a = cell(r, c);
                if ((r != row || c != column) && r + a.row_span > row && c + a.col_span > column) return {r, c};
            }
        return {row, column};
    }

    //! For each cell, row by row, whether another cell's merge covers it:
    //! what is_anchor answers, for the whole grid at once.
    std::vector<bool> covered() const {
        const size_t n = columns.size();
        std::vector<bool> out(rows.size() * n);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < n; ++c) {
                if (out[r * n + c]) continue;
                const GridCell& a = rows[r].cells[c];
                const size_t row_end = std::min(rows.size(), r + static_cast<size_t>(std::max(1, a.row_span)));
                const size_t col_end = std::min(n, c + static_cast<size_t>(std::max(1, a.col_span)));
                for (size_t k = r; k < row_end; ++k)
                    for (size_t m = c; m < col_end; ++m)
                        if (k != r || m != c) out[k * n + m] = true;
            }
        return out;
    }

    //! Whether (row, column) is drawn: not covered by another cell's merge.
    bool is_anchor(int row, int column) const { return anchor(row, column) == std::pair<int, int>{row, column}; }

    double width() const {
        double w = 0;
        for (double c : columns) w += c;
        return w;
    }
    double height() const {
        double h = 0;
        for (const auto& r : rows) h += r.height;
        return h;
    }

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& grid_kind();

//! The kind's schema fragment and section of the format page (grid_doc.cpp).
std::string grid_schema();
std::string grid_documentation();

}  // namespace tarvex::engine
