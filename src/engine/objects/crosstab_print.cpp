// A cross-tab's grid laid out into cells: column sets that fit the box's
// width, one below the other, each under its column headers and with the row
// headers at its left; a page end between rows repeats the column headers.
#include <algorithm>
#include <cmath>

#include "engine/objects/crosstab.h"

namespace tarvex::engine {
namespace {

// Tolerance in points for comparing lengths, so that rounding in widths and heights does not drop
// a row or column that fits exactly.
constexpr double kEps = 0.01;  // points

// The font, background and horizontal alignment shared by one group of cells, either the header
// cells or the body cells.
struct Look {
    const Font& font;
    Color fill;
    HAlign halign;
};

// Prints the column sets from set_ on, stacked one below the other. set_ and from_row_ mark where
// this print resumes after a split, and sets_ caches the column ranges worked out for the last box
// width.
class CrosstabPrint final : public ObjectPrint {
public:
    CrosstabPrint(std::shared_ptr<const CrossGrid> grid, std::size_t set, std::size_t from_row)
        : grid_(std::move(grid)), set_(set), from_row_(from_row) {}

    // Each remaining set's part is its header rows plus its rows from first_row, at the grid's row
    // height.
    double height(const Rect& box) override {
        double h = 0;
        for (std::size_t s = set_; s < sets(box).size(); ++s) h += part_height(s);
        return h;
    }

    void draw(const Rect& box, std::vector<Item>& out) override {
        double y = box.y;
        for (std::size_t s = set_; s < sets(box).size(); ++s) {
            draw_part(box, s, first_row(s), rows(), y, out);
            y += part_height(s);
        }
    }

    // Each column set after the first starts a page of its own.
    std::optional<double> page_end(const Rect& box) override {
        // With only one set left, no page end is forced.
        if (sets(box).size() - set_ <= 1) return std::nullopt;
        return part_height(set_);
    }

    // Whole parts go into the head while they fit. In the first part that does not fit, the head
    // gets its headers plus as many rows as fit, and the rest becomes a new print that resumes at
    // the next row of that set and draws the column headers again. Example: room 100, nothing
    // above, 2 header rows at 12 pt: header 24, fit = floor((76 + 0.01) / 12) = 6 rows.
    std::optional<Split> split(const Rect& box, double room, double) override {
        Split parts;
        double y = 0;
        const auto& all = sets(box);
        for (std::size_t s = set_; s < all.size(); ++s) {
            const std::size_t from = first_row(s);
            if (y + part_height(s) <= room + kEps) {
                draw_part(box, s, from, rows(), box.y + y, parts.head);
                y += part_height(s);
                continue;
            }
            const double header = static_cast<double>(grid_->header_rows) * grid_->row_height;
            const auto fit = static_cast<std::size_t>(std::max(0.0, std::floor((room - y - header + kEps) / grid_->row_height)));
            // When not even one row fits, the headers are left out too, so the head never ends
            // with headers alone, and the rest starts at the same row.
            if (fit >= 1) draw_part(box, s, from, from + fit, box.y + y, parts.head);
            auto rest = std::make_unique<CrosstabPrint>(grid_, s, from + (fit >= 1 ? fit : 0));
            // The rest keeps the same set indices, so it can take this cached split of the columns
            // as it is.
            rest->sets_ = sets_;
            rest->sets_width_ = sets_width_;
            parts.rest_height = rest->height(box);
            parts.rest = std::move(rest);
            return parts;
        }
        // Every set fitted, so there is no rest.
        return parts;
    }

private:
    std::size_t rows() const { return grid_->row_labels.size(); }
    // Only the set this print resumes in starts partway; later sets start from row 0.
    std::size_t first_row(std::size_t set) const { return set == set_ ? from_row_ : 0; }
    double part_height(std::size_t set) const {
        return static_cast<double>(grid_->header_rows + rows() - first_row(set)) * grid_->row_height;
    }

    // The columns of each set: as many as fit beside the row headers, at
    // least one.
    const std::vector<std::pair<std::size_t, std::size_t>>& sets(const Rect& box) {
        if (sets_width_ && std::fabs(*sets_width_ - box.w) < kEps) return sets_;
        sets_.clear();
        sets_width_ = box.w;
        // Example: box width 500 with 2 header columns of 60 leaves room 380; at a column width of
        // 50 that is 7 per set, so 20 columns give [0,7), [7,14) and [14,20).
        const double room = box.w - static_cast<double>(grid_->header_columns) * grid_->header_width;
        const std::size_t columns = grid_->column_labels.size();
        // A column width far below the box's can fit more columns than any
        // size_t holds; more than the table has make no difference.
        const double fitting = std::floor((room + kEps) / grid_->column_width);
        const auto per_set = static_cast<std::size_t>(std::clamp(fitting, 1.0, static_cast<double>(std::max<std::size_t>(columns, 1))));
        // With no columns, one empty set is still made, so the headers and row labels still print.
        for (std::size_t c = 0; c < columns || (c == 0 && columns == 0); c += per_set)
            sets_.emplace_back(c, std::min(columns, c + per_set));
        return sets_;
    }

    // A single unwrapped text, centred vertically and framed on all four sides with the grid's
    // line.
    void cell(std::vector<Item>& out, Rect box, const std::string& text, const Look& look) const {
        TextItem t;
        t.box = box;
        t.text = text;
        t.font = look.font;
        t.halign = look.halign;
        t.valign = VAlign::Center;
        t.word_wrap = false;
        t.fill = look.fill;
        t.frame = {true, true, true, true, grid_->line_width, grid_->line_color};
        out.push_back(std::move(t));
    }

    // Two columns share a header cell at `level` when neither is a total column and their labels
    // match on every level up to it.
    bool same_column_prefix(std::size_t a, std::size_t b, std::size_t level) const {
        if (grid_->total_column[a] || grid_->total_column[b]) return false;
        const auto& la = grid_->column_labels[a];
        const auto& lb = grid_->column_labels[b];
        return std::equal(la.begin(), la.begin() + static_cast<long>(level) + 1, lb.begin());
    }

    bool same_row_prefix(std::size_t a, std::size_t b, std::size_t level) const {
        if (grid_->total_row[a] || grid_->total_row[b]) return false;
        const auto& la = grid_->row_labels[a];
        const auto& lb = grid_->row_labels[b];
        return std::equal(la.begin(), la.begin() + static_cast<long>(level) + 1, lb.begin());
    }

    void draw_header(const Rect& box, std::size_t set, double y, std::vector<Item>& out) const {
        const CrossGrid& g = *grid_;
        const Look head{g.header_font, g.header_fill, g.header_halign};
        const double rh = g.row_height, hw = g.header_width, cw = g.column_width;
        const auto hr = static_cast<double>(g.header_rows);
        // Above the captions, one blank cell covers the upper header rows of the row-header area.
        if (g.header_rows > 1) cell(out, {box.x, y, static_cast<double>(g.header_columns) * hw, (hr - 1) * rh}, "", head);
        for (std::size_t k = 0; k < g.header_columns; ++k)
            cell(out, {box.x + static_cast<double>(k) * hw, y + (hr - 1) * rh, hw, rh}, g.captions[k], head);
        // sets_ must already hold the split from sets(box); draw and split both call sets() before
        // any part is drawn.
        const auto [c0, c1] = sets_[set];
        const double x0 = box.x + static_cast<double>(g.header_columns) * hw;
        for (std::size_t level = 0; level < g.header_rows; ++level) {
            for (std::size_t c = c0; c < c1; ++c) {
                const double x = x0 + static_cast<double>(c - c0) * cw;
                // A total column's label fills all the header rows in one cell.
                if (g.total_column[c]) {
                    if (level == 0) cell(out, {x, y, cw, hr * rh}, g.column_labels[c][0], head);
                    continue;
                }
                // Only the levels above the last merge. A run is drawn once, at its first column,
                // and never crosses the set's edge, so each set repeats its labels.
                const bool merges = level + 1 < g.header_rows;
                if (merges && c > c0 && same_column_prefix(c - 1, c, level)) continue;
                std::size_t span = 1;
                while (merges && c + span < c1 && same_column_prefix(c, c + span, level)) ++span;
                cell(out, {x, y + static_cast<double>(level) * rh, static_cast<double>(span) * cw, rh},
                     g.column_labels[c][level], head);
            }
        }
    }

    void draw_part(const Rect& box, std::size_t set, std::size_t from, std::size_t to, double y,
                   std::vector<Item>& out) const {
        const CrossGrid& g = *grid_;
        const Look head{g.header_font, g.header_fill, g.header_halign};
        const Look body{g.font, g.fill, g.halign};
        const double rh = g.row_height, hw = g.header_width, cw = g.column_width;
        draw_header(box, set, y, out);
        const auto [c0, c1] = sets_[set];
        const double x0 = box.x + static_cast<double>(g.header_columns) * hw;
        y += static_cast<double>(g.header_rows) * rh;
        for (std::size_t r = from; r < to; ++r, y += rh) {
            if (g.total_row[r]) {
                // A total row's label spans all the row-header columns.
                cell(out, {box.x, y, static_cast<double>(g.header_columns) * hw, rh}, g.row_labels[r][0], head);
            } else {
                // An outer row label shows where it changes and at the top of each part.
                for (std::size_t k = 0; k < g.header_columns; ++k) {
                    // r == from is checked first, so r - 1 is only read when this part has a
                    // previous row; the innermost column always shows its label.
                    const bool shown = r == from || k + 1 == g.header_columns || !same_row_prefix(r - 1, r, k);
                    cell(out, {box.x + static_cast<double>(k) * hw, y, hw, rh}, shown ? g.row_labels[r][k] : "", head);
                }
            }
            for (std::size_t c = c0; c < c1; ++c)
                cell(out, {x0 + static_cast<double>(c - c0) * cw, y, cw, rh}, g.cells[r][c], body);
        }
    }

    // Shared with the rest of a split, so splitting copies no grid.
    std::shared_ptr<const CrossGrid> grid_;
    std::size_t set_, from_row_;
    std::vector<std::pair<std::size_t, std::size_t>> sets_;
    std::optional<double> sets_width_;
};

}  // namespace

std::unique_ptr<ObjectPrint> crosstab_print(std::shared_ptr<const CrossGrid> grid) {
    // The first print starts at the first column set and the first row.
    return std::make_unique<CrosstabPrint>(std::move(grid), 0, 0);
}

}  // namespace tarvex::engine
