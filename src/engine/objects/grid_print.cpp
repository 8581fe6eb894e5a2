// A grid's print: its rows as they print on this row of the report (the
// data rows once per record), each row's height grown to its texts, totals
// summed as decimals, breaks between rows with the header rows repeated.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "engine/objects/grid.h"
#include "engine/text_measure.h"

namespace tarvex::engine {
namespace {

constexpr double kEps = 0.01;  // points

// A decimal number as its text reads, summed without binary rounding:
// 0.1 + 0.2 is 0.3 and a column of amounts adds up to the cent.
struct ExactDecimal {
    __int128 units = 0;  // value x 10^scale
    int scale = 0;

    static constexpr int kMaxScale = 18;
    static constexpr __int128 kLimit = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;

    static __int128 power(int n) {
        __int128 p = 1;
        while (n-- > 0) p *= 10;
        return p;
    }

    // Plain and exponent forms ("12.30", "-0.5", "1.5E-5"); nullopt for
    // anything else, and for numbers beyond 36 digits.
    static std::optional<ExactDecimal> parse(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        size_t i = 0;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        ExactDecimal d;
        int digits = 0, fraction = 0;
        bool point = false;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '.' && !point) {
                point = true;
            } else if (c >= '0' && c <= '9') {
                if (d.units == 0 && c == '0') {  // leading zeros take no digits
                    fraction += point;
                    continue;
                }
                if (++digits > 36) return std::nullopt;
                d.units = d.units * 10 + (c - '0');
                if (point) ++fraction;
            } else {
                break;
            }
        }
        const bool any_digit = i > 0 && s.find_first_of("0123456789") < i;
        if (!any_digit) return std::nullopt;
        int exponent = 0;
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            bool exp_negative = false;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
            if (i == s.size()) return std::nullopt;
            for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
                if ((exponent = exponent * 10 + (s[i] - '0')) > 400) return std::nullopt;
            if (exp_negative) exponent = -exponent;
        }
        if (i != s.size()) return std::nullopt;
        d.scale = d.units == 0 ? 0 : fraction - exponent;
        if (d.scale < 0) {
            if (d.units != 0 && digits - d.scale > 36) return std::nullopt;
            d.units *= power(-d.scale);
            d.scale = 0;
        }
        if (d.scale > kMaxScale) d = d.rounded(kMaxScale);
        if (negative) d.units = -d.units;
        return d;
    }

    // Whether the value takes `s` decimals within the digits.
    bool fits(int s) const {
        if (s <= scale) return true;
        const __int128 room = kLimit / power(s - scale);
        return units < room && units > -room;
    }

    // Scales up only where it fits (fits(s)); down rounding.
    ExactDecimal at_scale(int s) const { return s >= scale ? ExactDecimal{units * power(s - scale), s} : rounded(s); }

    // Half away from zero.
    ExactDecimal rounded(int s) const {
        if (s >= scale) return at_scale(s);
        if (scale - s > 36) return {0, s};  // |units| < 10^36: nothing is left
        const __int128 p = power(scale - s);
        __int128 q = units / p, r = units % p;
        if (r < 0) r = -r;
        if (2 * r >= p) q += units < 0 ? -1 : 1;
        return {q, s};
    }

    // The most decimals of the two that both take within the digits.
    static int common_scale(const ExactDecimal& a, const ExactDecimal& b) {
        int s = std::max(a.scale, b.scale);
        while (s > std::min(a.scale, b.scale) && !(a.fits(s) && b.fits(s))) --s;
        return s;
    }

    // nullopt when the sum leaves the 36 digits.
    std::optional<ExactDecimal> plus(const ExactDecimal& o) const {
        const int s = common_scale(*this, o);
        const __int128 sum = at_scale(s).units + o.at_scale(s).units;
        if (sum >= kLimit || sum <= -kLimit) return std::nullopt;
        return ExactDecimal{sum, s};
    }

    bool less(const ExactDecimal& o) const {
        const int s = common_scale(*this, o);
        return at_scale(s).units < o.at_scale(s).units;
    }

    ExactDecimal divided(std::int64_t n) const {
        // Two more decimals than the values have, where the digits allow.
        const bool room = units < kLimit / 1000 && units > -kLimit / 1000;
        const int s = room ? std::min(kMaxScale, scale + 2) : scale;
        ExactDecimal d = room ? at_scale(s + 1) : ExactDecimal{units, scale};
        __int128 q = d.units / n;
        if (room) q = q / 10 + (q % 10 >= 5 ? 1 : (q % 10 <= -5 ? -1 : 0));
        ExactDecimal out{q, s};
        while (out.scale > scale && out.units % 10 == 0) out = {out.units / 10, out.scale - 1};
        return out;
    }

    // `decimals` at least: zeros appended (-1: as the value has them).
    std::string text(int decimals = -1) const {
        __int128 u = units < 0 ? -units : units;
        std::string digits;
        do {
            digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
            u /= 10;
        } while (u > 0);
        if (static_cast<int>(digits.size()) <= scale) digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
        if (scale > 0) digits.insert(digits.size() - static_cast<size_t>(scale), ".");
        if (decimals > scale) digits += (scale > 0 ? "" : ".") + std::string(static_cast<size_t>(decimals - scale), '0');
        return (units < 0 ? "-" : "") + digits;
    }
};

// `noted`: the columns whose values that are no number are in the log
// already (once a column, however many totals it has).
std::string total_text(GridTotal total, int decimals, const std::vector<std::string>& values, int column,
                       DrawContext& context, std::set<int>& noted) {
    std::int64_t count = 0, skipped = 0;
    std::optional<ExactDecimal> sum = ExactDecimal{}, low, high;
    for (const std::string& v : values) {
        if (v.find_first_not_of(" \t") == std::string::npos) continue;
        ++count;
        if (total == GridTotal::Count) continue;
        auto d = ExactDecimal::parse(v);
        if (!d) {
            ++skipped;
            continue;
        }
        if (sum) sum = sum->plus(*d);
        if (!low || d->less(*low)) low = d;
        if (!high || high->less(*d)) high = d;
    }
    if (total == GridTotal::Count) return std::to_string(count);
    if (skipped > 0 && noted.insert(column).second)
        context.note("column " + std::to_string(column + 1) + ": " + std::to_string(skipped) +
                     (skipped == 1 ? " value that is no number" : " values that are no number") +
                     " left out of its total");
    std::optional<ExactDecimal> out;
    if (!sum) {
        context.note("column " + std::to_string(column + 1) + ": the sum is too large to print");
        return {};
    }
    const std::int64_t numbers = count - skipped;
    switch (total) {
        case GridTotal::Sum: out = sum; break;
        case GridTotal::Average: if (numbers > 0) out = sum->divided(numbers); break;
        case GridTotal::Min: out = low; break;
        case GridTotal::Max: out = high; break;
        default: break;
    }
    if (!out) return {};
    return (decimals >= 0 && decimals < out->scale ? out->rounded(decimals) : *out).text(decimals);
}

struct PrintedCell {
    int column = 0, col_span = 1, row_span = 1;
    TextItem item;  // box.w set; x, y and h come at drawing
};

struct PrintedRow {
    double height = 0;  // points
    bool joined = false;  // a merged cell above reaches into it: no page end before it
    std::vector<PrintedCell> cells;
};

class GridPrint final : public ObjectPrint {
public:
    GridPrint(std::vector<double> column_x, std::vector<PrintedRow> header, std::vector<PrintedRow> body)
        : x_(std::move(column_x)), header_(std::move(header)), body_(std::move(body)) {}

    double height(const Rect& box) override { return std::max(box.h, rows_height(header_) + rows_height(body_)); }

    void draw(const Rect& box, std::vector<Item>& out) override { draw_rows_of(box, body_.size(), out); }

    std::optional<Split> split(const Rect& box, double room, double) override {
        const double head_rows = rows_height(header_);
        double used = head_rows;
        size_t fit = 0;  // body rows that fit, ending before a row that may start a page
        for (size_t i = 0; i < body_.size();) {
            size_t end = i + 1;
            double block = body_[i].height;
            while (end < body_.size() && body_[end].joined) block += body_[end++].height;
            if (used + block > room + kEps) break;
            used += block;
            fit = i = end;
        }
        Split parts;
        if (fit == 0 && !body_.empty()) {
            parts.rest = std::make_unique<GridPrint>(*this);
            parts.rest_height = head_rows + rows_height(body_);
            return parts;
        }
        draw_rows_of(box, fit, parts.head);
        if (fit < body_.size()) {
            std::vector<PrintedRow> rest(body_.begin() + static_cast<std::ptrdiff_t>(fit), body_.end());
            rest.front().joined = false;
            auto print = std::make_unique<GridPrint>(x_, header_, std::move(rest));
            parts.rest_height = head_rows + rows_height(print->body_);
            parts.rest = std::move(print);
        }
        return parts;
    }

private:
    static double rows_height(const std::vector<PrintedRow>& rows) {
        double h = 0;
        for (const auto& r : rows) h += r.height;
        return h;
    }

    // The header rows and the first `body` body rows: every fill first, so
    // no cell's fill covers a neighbour's border, then texts and borders.
    void draw_rows_of(const Rect& box, size_t body, std::vector<Item>& out) const {
        std::vector<Item> fills, cells;
        const double y = draw_rows(header_, header_.size(), box, box.y, fills, cells);
        draw_rows(body_, body, box, y, fills, cells);
        out.insert(out.end(), std::make_move_iterator(fills.begin()), std::make_move_iterator(fills.end()));
        out.insert(out.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    }

    double draw_rows(const std::vector<PrintedRow>& rows, size_t to, const Rect& box, double y,
                     std::vector<Item>& fills, std::vector<Item>& cells) const {
        for (size_t r = 0; r < to; ++r) {
            for (const PrintedCell& c : rows[r].cells) {
                TextItem t = c.item;
                t.box.x = box.x + x_[static_cast<size_t>(c.column)];
                t.box.y = y;
                t.box.h = 0;
                for (size_t k = r; k < std::min(to, r + static_cast<size_t>(c.row_span)); ++k) t.box.h += rows[k].height;
                if (t.fill != kNoColor) fills.push_back(RectItem{t.box, std::exchange(t.fill, kNoColor), {}});
                cells.push_back(std::move(t));
            }
            y += rows[r].height;
        }
        return y;
    }

    std::vector<double> x_;  // each column's left edge from the box's left, points
    std::vector<PrintedRow> header_, body_;
};

// Builds the printed rows of the grid, section by section.
class GridPrinter {
public:
    GridPrinter(const GridObject& grid, DrawContext& context) : grid_(grid), context_(context), covered_(grid.covered()),
          values_(grid.columns.size()) {
        double x = 0;
        for (double w : grid.columns) {
            x_.push_back(x);
            x += w * kPointsPerMm;
        }
        x_.push_back(x);
    }

    std::unique_ptr<ObjectPrint> print() {
        std::vector<PrintedRow> header, body;
        add_section(GridSection::Header, header);
        if (grid_.dataset.empty() || context_.designing()) {
            add_section(GridSection::Data, body);
        } else if (!context_.for_each_row(grid_.dataset, [&] {
                       add_section(GridSection::Data, body);
                       return true;
                   })) {
            context_.note("dataset " + grid_.dataset + " takes no part in the report: no data rows");
        }
        add_section(GridSection::Footer, body);
        return std::make_unique<GridPrint>(std::move(x_), std::move(header), std::move(body));
    }

private:
    void add_section(GridSection section, std::vector<PrintedRow>& out) {
        const size_t first = out.size();
        for (int r = 0; r < grid_.row_count(); ++r) {
            if (grid_.section(r) != section) continue;
            PrintedRow row;
            row.height = grid_.rows[r].height * kPointsPerMm;
            for (int c = 0; c < grid_.column_count(); ++c)
                if (!covered_[static_cast<size_t>(r * grid_.column_count() + c)]) row.cells.push_back(cell(r, c, section));
            out.push_back(std::move(row));
        }
        grow_rows(out, first);
    }

    PrintedCell cell(int r, int c, GridSection section) {
        const GridCell& g = grid_.cell(r, c);
        PrintedCell p;
        p.column = c;
        p.col_span = std::clamp(g.col_span, 1, grid_.column_count() - c);
        p.row_span = std::max(1, g.row_span);
        TextItem& t = p.item;
        t.text = context_.text(g.text);
        if (section == GridSection::Data) values_[static_cast<size_t>(c)].push_back(t.text);
        if (section == GridSection::Footer && g.total != GridTotal::None) {
            if (context_.designing())
                t.text += std::string("<") + word_of(kGridTotalWords, g.total) + ">";
            else
                t.text += total_text(g.total, g.decimals, values_[static_cast<size_t>(c)], c, context_, noted_);
        }
        t.font = g.font;
        t.halign = g.halign;
        t.valign = g.valign;
        t.word_wrap = g.word_wrap;
        t.fill = g.fill == kNoColor ? grid_.fill : g.fill;
        t.frame = g.frame;
        t.box.w = x_[static_cast<size_t>(c + p.col_span)] - x_[static_cast<size_t>(c)];
        return p;
    }

    // Rows grow to their texts; a merged cell's want goes to its last row.
    // Rows a merged cell reaches into stay with the rows above on a page.
    void grow_rows(std::vector<PrintedRow>& rows, size_t first) {
        for (size_t r = first; r < rows.size(); ++r)
            for (PrintedCell& c : rows[r].cells) {
                const size_t last = std::min(rows.size() - 1, r + static_cast<size_t>(c.row_span) - 1);
                c.row_span = static_cast<int>(last - r + 1);
                for (size_t k = r + 1; k <= last; ++k) rows[k].joined = true;
                if (!grid_.stretch || c.item.text.empty()) continue;
                double have = 0;
                for (size_t k = r; k <= last; ++k) have += rows[k].height;
                const double want = context_.measurer().text_height(c.item);
                if (want > have) rows[last].height += want - have;
            }
    }

    const GridObject& grid_;
    DrawContext& context_;
    std::vector<double> x_;
    std::vector<bool> covered_;
    std::vector<std::vector<std::string>> values_;  // each column's data texts, for totals
    std::set<int> noted_;
};

}  // namespace

std::unique_ptr<ObjectPrint> GridObject::print(const TemplateObject&, DrawContext& context) const {
    return GridPrinter(*this, context).print();
}

}  // namespace tarvex::engine
