// Pagination of a template into prepared pages. Each band is built at the
// cursor (objects evaluated, stretched texts measured), tested against the
// space above the page footers, and moved to a new page when it does not
// fit. Expressions see the page they are printed on, so a band that moves is
// built again on its new page.
#include "engine/layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "data/field.h"
#include "engine/code128.h"
#include "engine/image_cache.h"
#include "engine/qr.h"
#include "engine/report.h"
#include "engine/template_expr.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace tarvex::engine {
namespace {

constexpr double kEps = 0.01;  // points

using data::same_name;

bool is_picture(const data::Blob& b) {
    if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return true;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return true;
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') return true;
    return false;
}

const char* const kNoPicture = "not a PNG, JPEG or BMP picture";

bool barcode_font(const Font& f) { return f.family.find("128") != std::string::npos; }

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
    for (const auto& p : t.pages)
        for (const auto& b : p.bands) {
            if (mentions_total(b.group_expression)) return TotalPages::Evaluated;
            for (const auto& o : b.objects) {
                if (mentions_total(o.data) || mentions_total(o.expression)) return TotalPages::Evaluated;
                for (const auto& c : o.conditions)
                    if (mentions_total(c.expression)) return TotalPages::Evaluated;
                const std::string text = platform::ascii_lowercase(o.text);
                size_t all = count_of(text, "totalpages");
                if (all == 0) continue;
                if (all != count_of(text, "[totalpages]") || barcode_font(o.font)) return TotalPages::Evaluated;
                use = TotalPages::Bare;
            }
        }
    return use;
}

// Stands for the page count in texts until the count is known.
const std::string kTotalMarker = "\x1ETOTALPAGES\x1E";

void fill_in_total(PreparedReport& report) {
    const std::string total = std::to_string(report.pages.size());
    for (auto& page : report.pages)
        for (auto& item : page.items)
            if (auto t = std::get_if<TextItem>(&item))
                for (size_t p = t->text.find(kTotalMarker); p != std::string::npos;
                     p = t->text.find(kTotalMarker, p + total.size()))
                    t->text.replace(p, kTotalMarker.size(), total);
}

// One data section: a master band with the bands that belong to it.
struct Section {
    std::vector<const Band*> headers;  // outer to inner
    const Band* master = nullptr;
    std::vector<const Band*> details;
    std::vector<const Band*> footers;  // inner to outer
};

struct BuiltBand {
    double height = 0;
    std::vector<Item> items;  // y relative to the band's top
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

class Layouter final : public ExprContext {
public:
    //! total_pages < 0: TOTALPAGES reads as a marker that fill_in_total replaces.
    Layouter(const LayoutInput& in, TextMeasurer& measurer, int total_pages)
        : in_(in), measurer_(measurer), total_(total_pages) {}

    PreparedReport run() {
        out_.document_name = in_.document_name;
        for (auto& [name, ds] : in_.datasets)
            if (ds && ds->active()) ds->first();
        for (const auto& tp : in_.templ->pages) run_page(tp);
        return std::move(out_);
    }

    // --- ExprContext ---
    std::optional<data::Value> variable(const std::string& name) override {
        if (auto v = ReportVariables::instance().get(name)) {
            if (auto i = std::get_if<std::int64_t>(&*v)) return data::Value::integer(*i);
            return data::Value::text(std::get<std::string>(*v));
        }
        if (!in_.main_dataset.empty()) {
            if (auto* ds = dataset(in_.main_dataset)) {
                int idx = ds->field_index(name);
                if (idx >= 0) return current_text(*ds, idx);
            }
        }
        return std::nullopt;
    }
    std::optional<data::Value> field(const std::string& ds_name, const std::string& field_name) override {
        auto* ds = dataset(ds_name);
        if (!ds) return std::nullopt;
        int idx = ds->field_index(field_name);
        if (idx < 0) throw Error("dataset " + ds_name + " has no field " + field_name);
        return current_text(*ds, idx);
    }
    int page_number() override { return static_cast<int>(out_.pages.size()); }
    int total_pages() override { return total_; }
    std::optional<data::Value> deferred_total() override {
        if (total_ >= 0) return std::nullopt;
        return data::Value::text(kTotalMarker);
    }
    int line_number() override { return line_; }

private:
    static data::Value current_text(data::Dataset& ds, int idx) {
        if (ds.eof() || ds.record_number() == 0) return data::Value();
        return data::Value::text(ds.display_text(idx));
    }

    data::Dataset* dataset(const std::string& name) {
        for (auto& [n, ds] : in_.datasets)
            if (ds && ds->active() && same_name(n, name)) return ds;
        return nullptr;
    }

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
        line_ = 0;
        for (const auto* b : summaries) emit(*b);
        finish_page();
    }

    void new_page() {
        if (page_open_) finish_page();
        Page p;
        p.width = tp_->width_points();
        p.height = tp_->height_points();
        out_.pages.push_back(std::move(p));
        page_open_ = true;
        y_ = tp_->margin_top * kPointsPerMm;
        limit_ = p_height() - tp_->margin_bottom * kPointsPerMm - footer_reserved_;
        body_top_ = y_;
        int saved_line = line_;
        line_ = 0;
        if (first_of_page_) {
            first_of_page_ = false;
            for (const auto* b : title_) place(*b, build(*b), false);
        }
        for (const auto* b : headers_) place(*b, build(*b), false);
        line_ = saved_line;
        body_top_ = y_;
    }

    void finish_page() {
        if (!page_open_) return;
        page_open_ = false;
        double y = p_height() - tp_->margin_bottom * kPointsPerMm - footer_reserved_;
        int saved_line = line_;
        line_ = 0;
        for (const auto* b : footers_) {
            BuiltBand bb = build(*b);
            for (auto& it : bb.items) {
                shift_item(it, y);
                out_.pages.back().items.push_back(std::move(it));
            }
            y += bb.height;
        }
        line_ = saved_line;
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
        place(b, std::move(bb), true);
        if (b.page_break_after) pending_break_ = true;
    }

    void place(const Band&, BuiltBand bb, bool clip) {
        double room = (clip ? limit_ : p_height()) - y_;
        if (bb.height > room + kEps) {
            if (clip && room > kEps) {
                split(std::move(bb));
                return;
            }
            // No room at all (titles and headers fill the page): cut.
            const double h = std::max(0.0, room);
            for (auto& it : bb.items) {
                if (!clip_item(it, h)) continue;
                shift_item(it, y_);
                out_.pages.back().items.push_back(std::move(it));
            }
            y_ += h;
            return;
        }
        for (auto& it : bb.items) {
            shift_item(it, y_);
            out_.pages.back().items.push_back(std::move(it));
        }
        y_ += bb.height;
    }

    // A band taller than a page runs on over as many pages as it needs: text
    // boxes crossing a page's end are divided between their lines, frames
    // and lines continue, pictures and barcodes are cut.
    void split(BuiltBand bb) {
        std::vector<Item> rest = std::move(bb.items);
        double height = bb.height;  // band-relative bottom of the rest
        double offset = 0;          // band-relative top of this page's part
        for (int guard = 0; guard < 10000; ++guard) {
            const double room = limit_ - y_;
            if (height - offset <= room + kEps || room <= kEps) break;
            const double cut = offset + room;
            const bool empty_page = y_ <= body_top_ + kEps;
            // Nothing starts above the cut on an empty page: cut what is left
            // here (the items are moved below only when the page takes some).
            const bool prints_here = std::any_of(rest.begin(), rest.end(), [&](const Item& it) {
                return item_bottom(it) <= cut + kEps || item_top(it) < cut - kEps;
            });
            if (!prints_here && empty_page) break;
            std::vector<Item> now, later;
            for (auto& it : rest) {
                if (item_bottom(it) <= cut + kEps) {
                    now.push_back(std::move(it));
                    continue;
                }
                if (item_top(it) >= cut - kEps) {
                    later.push_back(std::move(it));
                    continue;
                }
                Item head = std::move(it);
                std::optional<Item> tail = divide(head, cut);
                if (clip_item(head, cut)) now.push_back(std::move(head));
                if (tail) later.push_back(std::move(*tail));
            }
            auto& page_items = out_.pages.back().items;
            for (auto& it : now) {
                shift_item(it, y_ - offset);
                page_items.push_back(std::move(it));
            }
            for (const auto& it : later) height = std::max(height, item_bottom(it));
            rest = std::move(later);
            offset = cut;
            new_page();
        }
        auto& page_items = out_.pages.back().items;
        const double room = std::max(0.0, limit_ - y_);
        for (auto& it : rest) {
            shift_item(it, y_ - offset);
            if (!clip_item(it, y_ + room)) continue;
            page_items.push_back(std::move(it));
        }
        y_ += std::min(room, height - offset);
    }

    // The part of `head` below `cut` as an item of its own, with `head`
    // made the part above; nullopt when the item does not continue.
    std::optional<Item> divide(Item& head, double cut) {
        if (auto t = std::get_if<TextItem>(&head)) {
            // Markup cannot be cut inside its tags: such texts keep all of
            // their text and divide their lines instead.
            if (t->markup || !t->paragraph_halign.empty() || t->first_line != 0 || t->end_line >= 0) {
                const double bottom = t->box.y + t->box.h;
                const int fitting = measurer_.lines_fitting(*t, cut - t->box.y);
                TextItem rest = *t;
                t->end_line = t->first_line + fitting;
                t->box.h = cut - t->box.y;
                rest.first_line = t->end_line;
                rest.box.y = cut;
                rest.box.h = std::max(measurer_.text_height(rest), bottom - cut);
                // No line of the rest fits even a page of any height: it has none.
                if (measurer_.lines_fitting(rest, std::numeric_limits<double>::infinity()) == 0 &&
                    !rest.frame.any() && rest.fill == kNoColor)
                    return std::nullopt;
                return Item(std::move(rest));
            }
            const size_t at = fitting_prefix(*t, cut - t->box.y);
            size_t from = at;
            while (from < t->text.size() && (t->text[from] == ' ' || t->text[from] == '\n')) {
                bool newline = t->text[from] == '\n';
                ++from;
                if (newline) break;
            }
            const double bottom = t->box.y + t->box.h;
            std::string text = std::move(t->text);
            TextItem rest = *t;
            rest.text = text.substr(from);
            text.resize(at);
            t->text = std::move(text);
            t->box.h = cut - t->box.y;
            rest.box.y = cut;
            // Only whether the rest fits the next page matters here (a rest
            // taller than a page is divided again there): measuring it no
            // further than a page keeps a long text's pages in time
            // proportional to its length.
            rest.box.h = std::max(measurer_.text_height_within(rest, p_height()), bottom - cut);
            if (rest.text.empty() && !rest.frame.any() && rest.fill == kNoColor) return std::nullopt;
            return Item(std::move(rest));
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

    // Bytes of the longest start of the text that fits `height` in its box,
    // ending at a character (and, for words of letters, at a blank).
    size_t fitting_prefix(const TextItem& item, double height) {
        size_t at = std::min(measurer_.fitting_bytes(item, height), item.text.size());
        if (at > 0 && at < item.text.size()) {
            auto letter = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == ','; };
            if (letter(item.text[at]) && letter(item.text[at - 1])) {
                size_t blank = item.text.find_last_of(" \n", at - 1);
                if (blank != std::string::npos && blank > 0) at = blank;
            }
        }
        return at;
    }

    // --- data ---

    void run_section(const Section& s) {
        const Band& master = *s.master;
        data::Dataset* ds = nullptr;
        if (!master.dataset.empty()) {
            ds = dataset(master.dataset);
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
                line_ = static_cast<int>(rows);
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
            line_ = static_cast<int>(row + 1);
            size_t open_from = row == 0 ? 0 : diff(row - 1, row);
            for (size_t k = open_from; k < n; ++k) emit(*s.headers[k]);
            emit(master);
            for (const auto* d : s.details) run_detail(*d, ds);
            line_ = static_cast<int>(row + 1);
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
            ds = dataset(b.dataset);
            if (!ds || ds == master) return;
        }
        if (!ds) {
            line_ = 1;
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
            line_ = ++row;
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
            return expression(b.group_expression).evaluate(*this).to_text();
        } catch (const Error& e) {
            throw Error(std::string(e.what()) + " (group band " + b.name + ")");
        }
    }

    const Expression& expression(const std::string& text) {
        auto it = expressions_.find(text);
        if (it == expressions_.end()) it = expressions_.emplace(text, Expression::parse(text)).first;
        return it->second;
    }

    // --- objects ---

    BuiltBand build(const Band& b) {
        const double left = tp_->margin_left * kPointsPerMm;
        const double design_h = b.height * kPointsPerMm;
        struct Placed {
            const TemplateObject* o;
            Rect box;
            double grow = 0;
            std::string text;
            Look look;
        };
        std::vector<Placed> placed;
        placed.reserve(b.objects.size());
        for (const auto& o : b.objects) {
            Placed p{&o, {left + o.x * kPointsPerMm, o.y * kPointsPerMm, o.w * kPointsPerMm, o.h * kPointsPerMm}, 0.0, {}, {o.font, o.fill}};
            try {
                if (o.kind == ObjectKind::Text) {
                    p.text = expand_text(o.text, *this);
                    p.look = look_of(o);
                    if (o.stretch && !barcode_font(o.font)) {
                        TextItem probe = text_item(o, p.look, p.box, p.text);
                        double need = measurer_.text_height(probe);
                        if (need > p.box.h) {
                            p.grow = need - p.box.h;
                            p.box.h = need;
                        }
                    }
                } else if (o.kind == ObjectKind::Barcode) {
                    p.text = expand_text(o.data, *this);
                }
            } catch (const Error& e) {
                throw Error(std::string(e.what()) + " (object " + o.name + ")");
            }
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
            if (!b.stretch && p.box.y + p.box.h > bb.height && p.o->kind == ObjectKind::Text)
                p.box.h = std::max(0.0, bb.height - p.box.y);
            try {
                add_items(*p.o, p.look, p.box, p.text, bb.items);
            } catch (const Error& e) {
                throw Error(std::string(e.what()) + " (object " + p.o->name + ")");
            }
        }
        return bb;
    }

    // The font and fill a text object prints with on this row: its own, as
    // changed by the first of its conditions that holds.
    struct Look {
        Font font;
        Color fill = kNoColor;
    };

    Look look_of(const TemplateObject& o) {
        Look look{o.font, o.fill};
        for (size_t i = 0; i < o.conditions.size(); ++i) {
            const TextCondition& c = o.conditions[i];
            if (c.expression.find_first_not_of(" \t\r\n") == std::string::npos) continue;  // not written yet
            bool holds = false;
            try {
                holds = value_truth(expression(c.expression).evaluate(*this));
            } catch (const Error& e) {
                throw Error(std::string(e.what()) + " (condition " + std::to_string(i + 1) + ")");
            }
            if (!holds) continue;
            if (c.color) look.font.color = *c.color;
            if (c.fill) look.fill = *c.fill;
            if (c.bold) look.font.bold = *c.bold;
            break;
        }
        return look;
    }

    static TextItem text_item(const TemplateObject& o, const Look& look, const Rect& box, const std::string& text) {
        TextItem t;
        t.box = box;
        t.text = text;
        t.font = look.font;
        t.halign = o.halign;
        t.valign = o.valign;
        t.word_wrap = o.word_wrap;
        t.fill = look.fill;
        t.frame = o.frame;
        return t;
    }

    void add_items(const TemplateObject& o, const Look& look, const Rect& box, const std::string& text,
                   std::vector<Item>& items) {
        switch (o.kind) {
            case ObjectKind::Text:
                if (barcode_font(o.font) && !text.empty()) {
                    // No barcode font is installed: draw the bars of the symbol
                    // the font text stands for.
                    std::vector<int> values;
                    bool ok = true;
                    try {
                        values = code128::decode_font_text(text);
                    } catch (const Error&) {
                        ok = false;  // not barcode-font text: print it as text
                    }
                    if (ok) {
                        if (look.fill != kNoColor) items.push_back(RectItem{box, look.fill, {}});
                        items.push_back(code128::to_item(values, box, {}, look.font.color));
                        if (o.frame.any()) items.push_back(RectItem{box, kNoColor, o.frame});
                        return;
                    }
                }
                items.push_back(text_item(o, look, box, text));
                return;
            case ObjectKind::Line: {
                LineItem l;
                l.x1 = box.x;
                l.y1 = box.y;
                l.x2 = box.x + box.w;
                l.y2 = box.y + box.h;
                l.width = o.line_width;
                l.color = o.line_color;
                items.push_back(l);
                return;
            }
            case ObjectKind::Rectangle:
                items.push_back(RectItem{box, o.fill, o.frame});
                return;
            case ObjectKind::Picture: {
                std::string source;
                auto image = picture(o, source);
                if (o.fill != kNoColor) items.push_back(RectItem{box, o.fill, {}});
                if (image && !decodes(o, source, *image, decode_target(box, o.picture_stretch))) image = nullptr;
                if (image) {
                    ImageItem im;
                    im.box = box;
                    im.image = std::move(image);
                    im.keep_aspect = o.keep_aspect;
                    im.stretch = o.picture_stretch;
                    im.frame = o.frame;
                    items.push_back(std::move(im));
                } else if (o.frame.any()) {
                    items.push_back(RectItem{box, kNoColor, o.frame});
                }
                return;
            }
            case ObjectKind::Barcode: {
                if (text.empty()) return;
                if (o.barcode_type == BarcodeType::QR) {
                    items.push_back(QrSymbol::encode(text, 4).to_item(box, o.line_color));
                } else {
                    auto item = code128::to_item(code128::encode(text), box, o.show_text ? text : std::string(),
                                                 o.line_color);
                    item.font = o.font;
                    items.push_back(std::move(item));
                }
                return;
            }
        }
    }

    void notice(const TemplateObject& o, const std::string& source, std::string what, bool left_out) {
        PictureNotice n{o.name, source, std::move(what), left_out};
        auto& all = out_.picture_notices;
        if (std::find(all.begin(), all.end(), n) == all.end()) all.push_back(std::move(n));
    }

    // Bytes that are there but hold no picture are a damaged picture: the
    // report goes on without it and says so. No bytes at all (an empty
    // slot, a staff member without a signature) is no picture, silently.
    std::shared_ptr<const ImageData> no_picture(const TemplateObject& o, const std::string& source,
                                                const data::Blob& bytes) {
        if (!bytes.empty()) notice(o, source, kNoPicture, true);
        return nullptr;
    }

    // The picture decoded as the outputs will draw it (the decoding is
    // cached for them): one that does not decode is left out here, once,
    // with its reason, instead of failing on every page it is drawn on.
    bool decodes(const TemplateObject& o, const std::string& source, const ImageData& image, ImageSize want) {
        auto [it, fresh] = decoded_.try_emplace({&image, want.width, want.height});
        Decoded& d = it->second;
        if (fresh) {
            try {
                const PictureDecoding how = decode_picture(image, want);
                // A JPEG decodes smaller at little cost; other pictures are
                // read in full first, which a laboratory may want to know of.
                if (how.decoded != how.own && how.format != PictureFormat::Jpeg)
                    d.what = std::to_string(how.own.width) + "x" + std::to_string(how.own.height) + " -> " +
                             std::to_string(how.decoded.width) + "x" + std::to_string(how.decoded.height);
            } catch (const Error& e) {
                d.ok = false;
                d.what = e.what();
            }
        }
        if (!d.what.empty()) notice(o, source, d.what, !d.ok);
        return d.ok;
    }

    //! The picture an object shows (nullptr: none), and where it comes from.
    std::shared_ptr<const ImageData> picture(const TemplateObject& o, std::string& source) {
        switch (o.picture_source) {
            case PictureSource::Embedded: {
                source = "template";
                if (!is_picture(o.bytes)) return no_picture(o, source, o.bytes);
                auto& slot = embedded_[&o];
                if (!slot) slot = std::make_shared<const ImageData>(ImageData{o.bytes, "embedded:" + o.name});
                return slot;
            }
            case PictureSource::Field: {
                source = o.dataset + "." + o.field;
                auto* ds = dataset(o.dataset);
                if (!ds || ds->eof() || ds->record_number() == 0) return nullptr;
                int idx = ds->field_index(o.field);
                if (idx < 0) throw Error("dataset " + o.dataset + " has no field " + o.field);
                const auto& blob = ds->value(idx).as_blob();
                if (!is_picture(blob)) return no_picture(o, source, blob);
                // The same signature on every page is one image; the bytes
                // decide, a hash only finds the candidate.
                std::string key = "blob:" +
                    std::to_string(std::hash<std::string_view>{}(
                        std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()))) +
                    ":" + std::to_string(blob.size());
                auto& slot = images_[key];
                if (!slot || slot->bytes != blob) slot = std::make_shared<const ImageData>(ImageData{blob, key});
                return slot;
            }
            case PictureSource::File: {
                std::string path = expression(o.expression).evaluate(*this).to_text();
                if (path.empty()) return nullptr;
                std::string native = platform::native_path(path);
                source = native;
                // A picture this job wrote shows the bytes it wrote, whatever
                // another process has done to the file since.
                if (auto own = JobPictureFiles::instance().find(native)) {
                    if (is_picture(own->bytes)) return own;
                    return no_picture(o, source, own->bytes);
                }
                std::string key = "file:" + native;
                if (auto it = images_.find(key); it != images_.end()) {
                    if (auto why = unreadable_files_.find(key); why != unreadable_files_.end())
                        notice(o, source, why->second, true);
                    return it->second;
                }
                // Another file of the job's picture folder is an earlier
                // report's picture (or another process's) that variables
                // or the template may still name.
                if (JobPictureFiles::instance().withheld(native)) return images_[key] = nullptr;
                std::ifstream f(native, std::ios::binary);
                std::shared_ptr<const ImageData> image;
                if (f) {
                    data::Blob bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
                    // A picture file that is gone prints nothing: variables
                    // may still name files of an earlier report.
                    if (is_picture(bytes)) {
                        image = std::make_shared<const ImageData>(ImageData{std::move(bytes), key});
                    } else {
                        unreadable_files_[key] = kNoPicture;
                        notice(o, source, kNoPicture, true);
                    }
                }
                images_[key] = image;
                return image;
            }
        }
        return nullptr;
    }

    const LayoutInput& in_;
    TextMeasurer& measurer_;
    int total_;
    PreparedReport out_;
    const TemplatePage* tp_ = nullptr;
    std::vector<const Band*> title_, headers_, footers_;
    double footer_reserved_ = 0, y_ = 0, limit_ = 0, body_top_ = 0;
    bool page_open_ = false, first_of_page_ = true, pending_break_ = false;
    int line_ = 0;
    std::unordered_map<std::string, Expression> expressions_;
    std::map<const TemplateObject*, std::shared_ptr<const ImageData>> embedded_;
    std::unordered_map<std::string, std::shared_ptr<const ImageData>> images_;
    std::unordered_map<std::string, std::string> unreadable_files_;  // by images_ key: why
    // Pictures decoded for a size in this layout (the images live as long):
    // a band repeated on every page or row asks the cache once.
    struct Decoded {
        bool ok = true;
        std::string what;  // the notice, if any
    };
    std::map<std::tuple<const ImageData*, int, int>, Decoded> decoded_;
};

}  // namespace

PreparedReport layout_report(const LayoutInput& input, TextMeasurer& measurer) {
    if (!input.templ) throw Error("no template to lay out");
    switch (total_pages_use(*input.templ)) {
        case TotalPages::Unused:
            return Layouter(input, measurer, 0).run();
        case TotalPages::Bare: {
            PreparedReport report = Layouter(input, measurer, -1).run();
            fill_in_total(report);
            return report;
        }
        case TotalPages::Evaluated:
            break;
    }
    // "Page k of n" computed in expressions: lay out again knowing n until
    // the count holds still.
    PreparedReport report = Layouter(input, measurer, 0).run();
    for (int pass = 0; pass < 3; ++pass) {
        int total = static_cast<int>(report.pages.size());
        report = Layouter(input, measurer, total).run();
        if (static_cast<int>(report.pages.size()) == total) break;
    }
    return report;
}

}  // namespace tarvex::engine
