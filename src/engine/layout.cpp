// Pagination of a template into prepared pages. Each band is built at the
// cursor (objects evaluated, stretched texts measured), tested against the
// space above the page footers, and moved to a new page when it does not
// fit. Expressions see the page they are printed on, so a band that moves is
// built again on its new page.
#include "engine/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "data/field.h"
#include "engine/layout_context.h"
#include "engine/objects/object_kind.h"
#include "engine/objects/text.h"
#include "engine/template_expr.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

constexpr double kEps = 0.01;  // points

size_t count_of(const std::string& hay, const char* needle) {
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

bool mentions_total(std::string_view text) {
    return platform::ascii_ifind(text, "totalpages") != std::string_view::npos;
}

enum class TotalPages {
    Unused,
    Bare,       // only as "[TOTALPAGES]" in plain text objects: filled in afterwards
    Evaluated,  // inside expressions: a second pass that knows the count
};

TotalPages total_pages_use(const Template& t) {
    TotalPages use = TotalPages::Unused;
    std::vector<ExpressionUse> uses;
    for (const auto& p : t.pages)
        for (const auto& b : p.bands) {
            if (mentions_total(b.group_expression)) return TotalPages::Evaluated;
            for (const auto& o : b.objects) {
                uses.clear();
                o.body().expressions(uses);
                for (const auto& u : uses) {
                    const std::string text = platform::ascii_lowercase(u.text);
                    size_t all = count_of(text, "totalpages");
                    if (all == 0) continue;
                    if (!u.bracketed || !u.total_deferrable || all != count_of(text, "[totalpages]"))
                        return TotalPages::Evaluated;
                    use = TotalPages::Bare;
                }
            }
        }
    return use;
}

void fill_in_total(PreparedReport& report) {
    const std::string total = std::to_string(report.pages.size());
    for (auto& page : report.pages)
        for (auto& item : page.items)
            if (auto t = std::get_if<TextItem>(&item))
                for (size_t p = t->text.find(kTotalPagesMarker); p != std::string::npos;
                     p = t->text.find(kTotalPagesMarker, p + total.size()))
                    t->text.replace(p, kTotalPagesMarker.size(), total);
}

// One data section: a master band with the bands that belong to it.
struct Section {
    std::vector<const Band*> headers;  // outer to inner
    const Band* master = nullptr;
    std::vector<const Band*> details;
    std::vector<const Band*> footers;  // inner to outer
};

void shift_item(Item& item, double dy) {
    std::visit(
        [dy](auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                it.y1 += dy;
                it.y2 += dy;
            } else {
                it.box.y += dy;
            }
        },
        item);
}

double item_top(const Item& item) {
    return std::visit(
        [](const auto& it) -> double {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) return std::min(it.y1, it.y2);
            else return it.box.y;
        },
        item);
}

double item_bottom(const Item& item) {
    return std::visit(
        [](const auto& it) -> double {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) return std::max(it.y1, it.y2);
            else return it.box.y + it.box.h;
        },
        item);
}

// Cuts an item at `limit` (band-relative); false when nothing of it is left.
bool clip_item(Item& item, double limit) {
    return std::visit(
        [limit](auto& it) -> bool {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                if (std::min(it.y1, it.y2) >= limit) return false;
                if (std::max(it.y1, it.y2) > limit) {
                    // Keep the part above the limit.
                    double t = (limit - it.y1) / (it.y2 - it.y1);
                    double x = it.x1 + t * (it.x2 - it.x1);
                    if (it.y1 > it.y2) {
                        it.x1 = x;
                        it.y1 = limit;
                    } else {
                        it.x2 = x;
                        it.y2 = limit;
                    }
                }
                return true;
            } else {
                if (it.box.y >= limit) return false;
                if (it.box.y + it.box.h > limit) it.box.h = limit - it.box.y;
                return true;
            }
        },
        item);
}

// One object as placed in a built band: its box (y relative to the band's
// top) and its print, drawn when the band is placed.
struct Piece {
    Rect box;
    std::shared_ptr<ObjectPrint> print;
};

// An item that is already drawn (a part of an object the layout divided),
// moved with its box.
class DrawnItem final : public ObjectPrint {
public:
    explicit DrawnItem(Item item) : item_(std::move(item)) {}
    void draw(const Rect& box, std::vector<Item>& out) override {
        Item moved = item_;
        shift_item(moved, box.y - item_top(item_));
        out.push_back(std::move(moved));
    }

private:
    Item item_;
};

Piece drawn_piece(Item item) {
    const double top = item_top(item), bottom = item_bottom(item);
    Rect box{0, top, 0, bottom - top};
    return Piece{box, std::make_shared<DrawnItem>(std::move(item))};
}

struct BuiltBand {
    double height = 0;
    std::vector<Piece> pieces;  // in drawing order
};

// The pieces' items, band-relative.
std::vector<Item> draw_pieces(const std::vector<Piece>& pieces) {
    std::vector<Item> items;
    for (const auto& p : pieces) p.print->draw(p.box, items);
    return items;
}

class Layouter final {
public:
    Layouter(const LayoutInput& in, TextMeasurer& measurer, int total_pages)
        : in_(in), ctx_(in, measurer, total_pages) {}

    PreparedReport run() {
        out_.document_name = in_.document_name;
        for (auto& [name, ds] : in_.datasets)
            if (ds && ds->active()) ds->first();
        for (const auto& tp : in_.templ->pages) run_page(tp);
        out_.picture_notices = ctx_.picture_notices();
        return std::move(out_);
    }

    const std::vector<std::string>& notes() const { return ctx_.notes(); }

private:
    // --- pages ---

    void run_page(const TemplatePage& tp) {
        tp_ = &tp;
        std::vector<Section> sections;
        std::vector<const Band*> pending_headers, summaries;
        headers_.clear();
        footers_.clear();
        title_.clear();
        for (const auto& b : tp.bands) {
            switch (b.kind) {
                case BandKind::ReportTitle: title_.push_back(&b); break;
                case BandKind::PageHeader: headers_.push_back(&b); break;
                case BandKind::PageFooter: footers_.push_back(&b); break;
                case BandKind::ReportSummary: summaries.push_back(&b); break;
                case BandKind::GroupHeader: pending_headers.push_back(&b); break;
                case BandKind::MasterData:
                    sections.emplace_back();
                    sections.back().master = &b;
                    sections.back().headers = std::move(pending_headers);
                    pending_headers.clear();
                    break;
                case BandKind::DetailData:
                    if (!sections.empty()) sections.back().details.push_back(&b);
                    break;
                case BandKind::GroupFooter:
                    if (!sections.empty()) sections.back().footers.push_back(&b);
                    break;
            }
        }
        footer_reserved_ = 0;
        for (const auto* b : footers_) footer_reserved_ += b->height * kPointsPerMm;
        first_of_page_ = true;
        pending_break_ = false;
        new_page();
        for (const auto& s : sections) run_section(s);
        ctx_.line = 0;
        for (const auto* b : summaries) emit(*b);
        finish_page();
    }

    void new_page() {
        if (page_open_) finish_page();
        Page p;
        p.width = tp_->width_points();
        p.height = tp_->height_points();
        out_.pages.push_back(std::move(p));
        ctx_.page = static_cast<int>(out_.pages.size());
        page_open_ = true;
        y_ = tp_->margin_top * kPointsPerMm;
        limit_ = p_height() - tp_->margin_bottom * kPointsPerMm - footer_reserved_;
        body_top_ = y_;
        int saved_line = ctx_.line;
        ctx_.line = 0;
        if (first_of_page_) {
            first_of_page_ = false;
            for (const auto* b : title_) place(build(*b), false);
        }
        for (const auto* b : headers_) place(build(*b), false);
        ctx_.line = saved_line;
        body_top_ = y_;
    }

    void finish_page() {
        if (!page_open_) return;
        page_open_ = false;
        double y = p_height() - tp_->margin_bottom * kPointsPerMm - footer_reserved_;
        int saved_line = ctx_.line;
        ctx_.line = 0;
        for (const auto* b : footers_) {
            BuiltBand bb = build(*b);
            for (auto& it : draw_pieces(bb.pieces)) {
                shift_item(it, y);
                out_.pages.back().items.push_back(std::move(it));
            }
            y += bb.height;
        }
        ctx_.line = saved_line;
    }

    double p_height() const { return out_.pages.back().height; }

    // Places a data band: breaks the page as its flags ask and when it does not fit.
    void emit(const Band& b) {
        bool content = y_ > body_top_ + kEps;
        if ((pending_break_ || b.page_break_before) && content) new_page();
        pending_break_ = false;
        BuiltBand bb = build(b);
        if (y_ + bb.height > limit_ + kEps && y_ > body_top_ + kEps) {
            new_page();
            bb = build(b);  // page numbers may have changed
        }
        place(std::move(bb), true);
        if (b.page_break_after) pending_break_ = true;
    }

    void place(BuiltBand bb, bool clip) {
        double room = (clip ? limit_ : p_height()) - y_;
        const auto asked = asked_end(bb.pieces, 0);
        if (bb.height > room + kEps || (clip && room > kEps && asked && *asked < bb.height - kEps)) {
            if (clip && room > kEps) {
                split(std::move(bb));
                return;
            }
            // No room at all (titles and headers fill the page): cut.
            const double h = std::max(0.0, room);
            for (auto& it : draw_pieces(bb.pieces)) {
                if (!clip_item(it, h)) continue;
                shift_item(it, y_);
                out_.pages.back().items.push_back(std::move(it));
            }
            y_ += h;
            return;
        }
        for (auto& it : draw_pieces(bb.pieces)) {
            shift_item(it, y_);
            out_.pages.back().items.push_back(std::move(it));
        }
        y_ += bb.height;
    }

    // A band taller than a page runs on over as many pages as it needs: an
    // object crossing a page's end is split where its kind breaks (text
    // between lines), else its items are divided (frames and lines
    // continue, pictures and barcodes are cut). An object may end a page
    // early where its next part must start a page (page_end).
    void split(BuiltBand bb) {
        std::vector<Piece> rest = std::move(bb.pieces);
        double height = bb.height;  // band-relative bottom of the rest
        double offset = 0;          // band-relative top of this page's part
        for (int guard = 0; guard < 10000; ++guard) {
            const double room = limit_ - y_;
            if (room <= kEps) break;
            const auto asked = asked_end(rest, offset);
            const bool ends_early = asked && *asked < offset + room - kEps && *asked < height - kEps;
            if (!ends_early && height - offset <= room + kEps) break;
            const double cut = ends_early ? *asked : offset + room;
            const bool empty_page = y_ <= body_top_ + kEps;
            std::vector<Item> now;
            std::vector<Piece> later;
            for (const auto& piece : rest) split_piece(piece, cut, now, later);
            // Nothing of it prints on an empty page (not even one line fits):
            // cut what is left here, which splitting left whole.
            if (now.empty() && empty_page) break;
            auto& page_items = out_.pages.back().items;
            for (auto& it : now) {
                shift_item(it, y_ - offset);
                page_items.push_back(std::move(it));
            }
            for (const auto& p : later) height = std::max(height, p.box.y + p.box.h);
            rest = std::move(later);
            offset = cut;
            new_page();
        }
        auto& page_items = out_.pages.back().items;
        const double room = std::max(0.0, limit_ - y_);
        for (auto& it : draw_pieces(rest)) {
            shift_item(it, y_ - offset);
            if (!clip_item(it, y_ + room)) continue;
            page_items.push_back(std::move(it));
        }
        y_ += std::min(room, height - offset);
    }

    // Where an object asks the page to end below `offset` (band-relative)
    // although more would fit there: the end of a wide cross-tab's column set.
    static std::optional<double> asked_end(const std::vector<Piece>& pieces, double offset) {
        std::optional<double> end;
        for (const auto& p : pieces)
            if (auto e = p.print->page_end(p.box)) {
                const double at = p.box.y + *e;
                if (at > offset + kEps && (!end || at < *end)) end = at;
            }
        return end;
    }

    // What of a piece goes on the page ending at `cut` (now) and what
    // continues on the next (later). The piece itself is left as it was.
    void split_piece(const Piece& piece, double cut, std::vector<Item>& now, std::vector<Piece>& later) {
        if (piece.box.y + piece.box.h <= cut + kEps) {
            piece.print->draw(piece.box, now);
            return;
        }
        if (piece.box.y >= cut - kEps) {
            later.push_back(piece);
            return;
        }
        if (auto parts = piece.print->split(piece.box, cut - piece.box.y, p_height())) {
            for (auto& it : parts->head)
                if (clip_item(it, cut)) now.push_back(std::move(it));
            if (parts->rest)
                later.push_back(Piece{{piece.box.x, cut, piece.box.w, parts->rest_height}, std::move(parts->rest)});
            return;
        }
        std::vector<Item> drawn;
        piece.print->draw(piece.box, drawn);
        for (auto& it : drawn) {
            if (item_bottom(it) <= cut + kEps) {
                now.push_back(std::move(it));
                continue;
            }
            if (item_top(it) >= cut - kEps) {
                later.push_back(drawn_piece(std::move(it)));
                continue;
            }
            Item head = std::move(it);
            std::optional<Item> tail = divide(head, cut);
            if (clip_item(head, cut)) now.push_back(std::move(head));
            if (tail) later.push_back(drawn_piece(std::move(*tail)));
        }
    }

    // The part of `head` below `cut` as an item of its own, with `head`
    // made the part above; nullopt when the item does not continue.
    std::optional<Item> divide(Item& head, double cut) {
        if (auto t = std::get_if<TextItem>(&head)) {
            auto [upper, lower] = divide_text_item(std::move(*t), cut, ctx_.measurer(), p_height());
            *t = std::move(upper);
            if (!lower) return std::nullopt;
            return Item(std::move(*lower));
        }
        if (auto r = std::get_if<RectItem>(&head)) {
            RectItem rest = *r;
            rest.box.h = r->box.y + r->box.h - cut;
            rest.box.y = cut;
            return Item(rest);
        }
        if (auto l = std::get_if<LineItem>(&head)) {
            LineItem rest = *l;
            Item top = head;
            if (!clip_item(top, cut)) return std::nullopt;
            const auto& upper = std::get<LineItem>(top);
            // The continuation starts where the upper part ends.
            if (l->y1 <= l->y2) {
                rest.x1 = upper.x2;
                rest.y1 = cut;
            } else {
                rest.x2 = upper.x1;
                rest.y2 = cut;
            }
            return Item(rest);
        }
        return std::nullopt;
    }

    // --- data ---

    void run_section(const Section& s) {
        const Band& master = *s.master;
        data::Dataset* ds = nullptr;
        if (!master.dataset.empty()) {
            ds = ctx_.dataset(master.dataset);
            if (!ds) return;  // the dataset takes no part: no rows
        }
        const size_t n = s.headers.size();
        // Group keys of every row first, so a group's footer is printed while
        // its last row is still current.
        std::vector<std::vector<std::string>> keys;
        size_t rows = 1;
        if (ds) {
            rows = 0;
            for (ds->first(); !ds->eof(); ds->next()) {
                ++rows;
                ctx_.line = static_cast<int>(rows);
                std::vector<std::string> k;
                for (const auto* h : s.headers) k.push_back(group_key(*h));
                keys.push_back(std::move(k));
            }
            ds->first();
        }
        if (rows == 0) return;
        auto diff = [&](size_t a, size_t b) -> size_t {
            if (keys.empty()) return n;
            for (size_t k = 0; k < n; ++k)
                if (keys[a][k] != keys[b][k]) return k;
            return n;
        };
        for (size_t row = 0; row < rows; ++row) {
            ctx_.line = static_cast<int>(row + 1);
            size_t open_from = row == 0 ? 0 : diff(row - 1, row);
            for (size_t k = open_from; k < n; ++k) emit(*s.headers[k]);
            emit(master);
            for (const auto* d : s.details) run_detail(*d, ds);
            ctx_.line = static_cast<int>(row + 1);
            bool last = row + 1 == rows;
            size_t close_from = last ? 0 : diff(row, row + 1);
            for (size_t j = 0; j < s.footers.size(); ++j) {
                bool paired = j < n;
                size_t level = paired ? n - 1 - j : 0;
                if (last || (paired && level >= close_from)) emit(*s.footers[j]);
            }
            if (ds) ds->next();
        }
    }

    void run_detail(const Band& b, data::Dataset* master) {
        data::Dataset* ds = nullptr;
        if (!b.dataset.empty()) {
            ds = ctx_.dataset(b.dataset);
            if (!ds || ds == master) return;
        }
        if (!ds) {
            ctx_.line = 1;
            emit(b);
            return;
        }
        std::string key;
        int detail_idx = -1;
        if (!b.master_field.empty() && !b.detail_field.empty() && master) {
            int mi = master->field_index(b.master_field);
            detail_idx = ds->field_index(b.detail_field);
            if (mi < 0) throw Error("dataset " + master_name(master) + " has no field " + b.master_field);
            if (detail_idx < 0) throw Error("dataset " + b.dataset + " has no field " + b.detail_field);
            key = master->value(mi).to_text();
        }
        int row = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            if (detail_idx >= 0 && ds->value(detail_idx).to_text() != key) continue;
            ctx_.line = ++row;
            emit(b);
        }
    }

    std::string master_name(data::Dataset* ds) const {
        for (auto& [n, d] : in_.datasets)
            if (d == ds) return n;
        return "?";
    }

    std::string group_key(const Band& b) {
        try {
            return ctx_.expression(b.group_expression).evaluate(ctx_).to_text();
        } catch (const Error& e) {
            throw Error(std::string(e.what()) + " (group band " + b.name + ")");
        }
    }

    // --- objects ---

    BuiltBand build(const Band& b) {
        const double left = tp_->margin_left * kPointsPerMm;
        const double design_h = b.height * kPointsPerMm;
        struct Placed {
            const TemplateObject* o;
            Rect box;
            double grow = 0;
            std::shared_ptr<ObjectPrint> print;
        };
        std::vector<Placed> placed;
        placed.reserve(b.objects.size());
        for (const auto& o : b.objects) {
            Placed p{&o, {left + o.x * kPointsPerMm, o.y * kPointsPerMm, o.w * kPointsPerMm, o.h * kPointsPerMm}, 0.0, nullptr};
            ctx_.object = &o;
            try {
                p.print = o.body().print(o, ctx_);
                const double need = p.print->height(p.box);
                if (need > p.box.h) {
                    p.grow = need - p.box.h;
                    p.box.h = need;
                }
            } catch (const Error& e) {
                ctx_.object = nullptr;
                throw Error(std::string(e.what()) + " (object " + o.name + ")");
            }
            ctx_.object = nullptr;
            placed.push_back(std::move(p));
        }
        // Objects below a stretched object move down by what it grew.
        std::vector<double> shift(placed.size(), 0.0);
        for (size_t i = 0; i < placed.size(); ++i) {
            const double top = placed[i].o->y * kPointsPerMm;
            for (size_t s = 0; s < placed.size(); ++s) {
                if (s == i || placed[s].grow <= 0) continue;
                double s_bottom = (placed[s].o->y + placed[s].o->h) * kPointsPerMm;
                if (s_bottom <= top + kEps) shift[i] = std::max(shift[i], placed[s].grow);
            }
        }
        BuiltBand bb;
        bb.height = design_h;
        for (size_t i = 0; i < placed.size(); ++i) {
            placed[i].box.y += shift[i];
            if (b.stretch) bb.height = std::max(bb.height, placed[i].box.y + placed[i].box.h);
        }
        for (auto& p : placed) {
            if (!b.stretch && p.box.y + p.box.h > bb.height && p.print->cut_at_band())
                p.box.h = std::max(0.0, bb.height - p.box.y);
            bb.pieces.push_back(Piece{p.box, std::move(p.print)});
        }
        return bb;
    }

    const LayoutInput& in_;
    RowContext ctx_;
    PreparedReport out_;
    const TemplatePage* tp_ = nullptr;
    std::vector<const Band*> title_, headers_, footers_;
    double footer_reserved_ = 0, y_ = 0, limit_ = 0, body_top_ = 0;
    bool page_open_ = false, first_of_page_ = true, pending_break_ = false;
};

}  // namespace

namespace {

// One pass; the notes are those of the last pass, which made the pages.
PreparedReport run_pass(const LayoutInput& input, TextMeasurer& measurer, int total_pages) {
    Layouter layouter(input, measurer, total_pages);
    PreparedReport report = layouter.run();
    if (input.notes) *input.notes = layouter.notes();
    return report;
}

}  // namespace

PreparedReport layout_report(const LayoutInput& input, TextMeasurer& measurer) {
    if (!input.templ) throw Error("no template to lay out");
    switch (total_pages_use(*input.templ)) {
        case TotalPages::Unused:
            return run_pass(input, measurer, 0);
        case TotalPages::Bare: {
            PreparedReport report = run_pass(input, measurer, -1);
            fill_in_total(report);
            return report;
        }
        case TotalPages::Evaluated:
            break;
    }
    // "Page k of n" computed in expressions: lay out again knowing n until
    // the count holds still.
    PreparedReport report = run_pass(input, measurer, 0);
    for (int pass = 0; pass < 3; ++pass) {
        int total = static_cast<int>(report.pages.size());
        report = run_pass(input, measurer, total);
        if (static_cast<int>(report.pages.size()) == total) break;
    }
    return report;
}

}  // namespace tarvex::engine
