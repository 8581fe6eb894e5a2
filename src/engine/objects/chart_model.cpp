/*
 * Reads values and range texts for charts and works out the value axis. chart_value turns a data
 * value into a drawable number through number_of_text and usable. ChartData::add sorts each value
 * into a series point, an empty count, or a skipped count with examples, and skipped_note turns
 * those counts into one log line. chart_range splits a reference-range text into two numbers.
 * chart_ticks picks the axis ends, step, decimals and ticks from the values and the chart's fixed
 * ends and step, using nice_step and decimals_of.
 */
#include "engine/objects/chart_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace tarvex::engine {
namespace {

// Beyond this a value's distance to another could overflow a double, and no
// result of a laboratory is near it.
constexpr double kLargest = 1e300;
// At most this many skipped texts are kept as examples for skipped_note; ChartData::skipped keeps
// counting past it.
constexpr std::size_t kSkippedExamples = 3;

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole text as a plain decimal number ("5.92", "-3", "+1.5", "2e3");
// nothing else, so "<0.1" and "12 g/L" are texts.
std::optional<double> number_of_text(std::string_view s) {
    s = trimmed(s);
    // std::from_chars takes no leading plus, so one is dropped; "+-3" keeps it and so fails, and a
    // lone "+" is left to fail too.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double out = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    // Only a parse that consumes the whole text counts, which is what makes "12 g/L" a text rather
    // than 12.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return out;
}

// Rejects infinities, NaN and magnitudes over kLargest, so later differences such as max - min
// stay finite.
bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= kLargest; }

bool same_frame(const Frame& a, const Frame& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.width == b.width &&
           a.color == b.color;
}

// The step of 1, 2 or 5 times a power of ten at or above `raw`.
double nice_step(double raw) {
    // Zero, negative, NaN or infinite input falls back to a step of 1.
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    // Example: raw 0.03 gives magnitude 0.01 and r 3, so the factor is 5 and the step 0.05; the
    // 1e-9 slack keeps a raw of 2.0000000001 at factor 2 rather than 5.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double r = raw / magnitude;
    const double factor = r <= 1 + 1e-9 ? 1 : r <= 2 + 1e-9 ? 2 : r <= 5 + 1e-9 ? 5 : 10;
    return factor * magnitude;
}

int decimals_of(double step) {
    if (!(step > 0)) return 0;
    // Steps the author fixes (0.25) may need more places than their power of ten.
    for (int d = 0; d < 15; ++d) {
        // Example: 0.25 is not whole at d=0 (0.25) or d=1 (2.5) but is at d=2 (25), giving 2
        // decimals; the tolerance grows with the scaled value so floating noise still counts as
        // whole.
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled)) return d;
    }
    return 15;
}

}  // namespace

// Compares every field; the frame goes through same_frame, which compares its sides, width and
// colour one by one.
bool Chart::operator==(const Chart& o) const {
    return type == o.type && horizontal == o.horizontal && stacked == o.stacked && title == o.title &&
           title_font == o.title_font && font == o.font && legend == o.legend && category_title == o.category_title &&
           value_title == o.value_title && number_format == o.number_format && category_labels == o.category_labels &&
           value_labels == o.value_labels && value_min == o.value_min && value_max == o.value_max &&
           value_step == o.value_step && grid == o.grid && line_width == o.line_width && markers == o.markers &&
           marker_size == o.marker_size && fill == o.fill && same_frame(frame, o.frame) && series == o.series &&
           marks == o.marks;
}

std::optional<double> chart_value(const data::Value& value) {
    double v = 0;
    switch (value.kind()) {
        case data::ValueKind::Integer:
        case data::ValueKind::Float:
        case data::ValueKind::Decimal: v = value.to_double(); break;
        case data::ValueKind::Text: {
            const auto n = number_of_text(*value.text_ptr());
            if (!n) return std::nullopt;
            v = *n;
            break;
        }
        default: return std::nullopt;
    }
    // Applied after both branches, so a text such as "2e300" is refused the same as a stored
    // number of that size.
    if (!usable(v)) return std::nullopt;
    return v;
}

void ChartData::add(std::size_t index, std::string label, const data::Value& value) {
    // Growing the list on demand lets series be filled in any order; a series that gets no usable
    // value still keeps its place.
    if (index >= series.size()) series.resize(index + 1);
    if (const auto v = chart_value(value)) {
        series[index].points.push_back({std::move(label), *v});
        return;
    }
    // Reached only when chart_value failed, so a text that trims to nothing is counted as empty
    // rather than skipped.
    if (value.is_null() || (value.text_ptr() && trimmed(*value.text_ptr()).empty())) {
        ++empty;
        return;
    }
    ++skipped;
    // Blobs count as skipped but give no example text.
    if (value.kind() != data::ValueKind::Blob && skipped_examples.size() < kSkippedExamples)
        skipped_examples.push_back(value.to_text());
}

std::string ChartData::skipped_note() const {
    std::string texts;
    if (skipped > 0) {
        texts = std::to_string(skipped) + " 个不是数字的值(";
        for (std::size_t k = 0; k < skipped_examples.size(); ++k)
            texts += (k ? ", \"" : "\"") + skipped_examples[k] + "\"";
        if (std::size_t(skipped) > skipped_examples.size()) texts += skipped_examples.empty() ? "..." : ", ...";
        texts += ")";
    }
    const std::string blanks = empty > 0 ? std::to_string(empty) + " 个空值" : "";
    if (texts.empty() && blanks.empty()) return {};
    // Example: skipped 5 with examples "阴性", "<0.1", "x" and empty 2 give 5 个不是数字的值("阴性", "<0.1",
    // "x", ...)和 2 个空值未画出; when only blobs were skipped, the list is just "...".
    return texts + (texts.empty() || blanks.empty() ? "" : "和 ") + blanks + "未画出";
}

std::optional<std::pair<double, double>> chart_range(std::string_view text) {
    const std::string_view s = trimmed(text);
    // The separator is the first dash, tilde or full-width sign after the
    // low end's first character, so a low end may carry a minus sign.
    static constexpr std::string_view kSeparators[] = {"～", "—", "–", "~", "-"};
    // Starting at 1 lets a leading minus belong to the low end; at each place the separators are
    // tried in list order, and the first match decides, so a failed parse there ends the search
    // with nullopt.
    for (std::size_t i = 1; i < s.size(); ++i) {
        for (std::string_view sep : kSeparators) {
            if (s.substr(i, sep.size()) != sep) continue;
            const std::string_view left = trimmed(s.substr(0, i));
            // A dash right after an exponent letter is its sign: in "2e-3-5" the dash after "2e"
            // is passed over, and the next dash splits 0.002 from 5.
            if (!left.empty() && (left.back() == 'e' || left.back() == 'E')) continue;
            const auto lo = number_of_text(left), hi = number_of_text(s.substr(i + sep.size()));
            if (lo && hi && usable(*lo) && usable(*hi)) return std::pair{*lo, *hi};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

ChartTicks chart_ticks(double min, double max, int target, const Chart& chart) {
    // Unusable or reversed data ends fall back to 0..1 before any fixed end applies.
    if (!usable(min) || !usable(max) || min > max) min = 0, max = 1;
    const bool fixed_lo = chart.value_min && usable(*chart.value_min);
    const bool fixed_hi = chart.value_max && usable(*chart.value_max);
    if (fixed_lo) min = *chart.value_min;
    if (fixed_hi) max = *chart.value_max;
    if (min > max) {
        // A fixed end stays where it is; the other comes to it.
        if (fixed_lo && !fixed_hi)
            max = min;
        else if (fixed_hi && !fixed_lo)
            min = max;
        else
            std::swap(min, max);
    }
    // Example: all values 5 with no fixed end are padded by 0.5 to 4.5..5.5; all zero gives 0..1;
    // a fixed low end of 5 gives 5..5.5.
    if (min == max) {
        const double pad = min == 0 ? 1 : std::fabs(min) * 0.1;
        if (fixed_lo) {
            max = min + pad;
        } else if (fixed_hi) {
            min = max - pad;
        } else {
            // All values alike: a little room on both sides, or zero to one.
            min = min == 0 ? 0 : min - pad;
            max += pad;
        }
    }
    target = std::clamp(target, 2, 12);
    ChartTicks t;
    // A fixed step is taken only when it gives at most 1000 intervals; otherwise a nice step is
    // chosen, which also keeps the tick loop below in bounds.
    const bool fixed_step = chart.value_step && usable(*chart.value_step) && *chart.value_step > 0 &&
                            (max - min) / *chart.value_step <= 1000;
    t.step = fixed_step ? *chart.value_step : nice_step((max - min) / target);
    // Example: values 3.2 to 9.7 with target 5 give a raw step of 1.3, a nice step of 2, ends 2
    // and 10, and ticks 2, 4, 6, 8, 10; fixed ends are kept as given instead of being rounded out.
    t.lo = fixed_lo ? min : std::floor(min / t.step + 1e-9) * t.step;
    t.hi = fixed_hi ? max : std::ceil(max / t.step - 1e-9) * t.step;
    // Keeps the axis from being empty when rounding leaves both ends equal.
    if (!(t.hi > t.lo)) t.hi = t.lo + t.step;
    t.decimals = decimals_of(t.step);
    // The first tick is the first step multiple at or above lo, so a fixed lo of 3 with step 2
    // starts the ticks at 4.
    const double first = std::ceil(t.lo / t.step - 1e-9) * t.step;
    for (int i = 0; i <= 1000; ++i) {
        double v = first + i * t.step;
        if (v > t.hi + t.step * 1e-9) break;
        // A step below the values' precision gives no further tick.
        if (!t.values.empty() && v <= t.values.back()) break;
        if (std::fabs(v) < t.step * 1e-9) v = 0;  // no "-0" from rounding
        t.values.push_back(v);
    }
    return t;
}

Color chart_palette(std::size_t index) {
    // Colours that stay apart on paper and on screen (as 0x00BBGGRR).
    static constexpr Color kPalette[] = {0xB4771F, 0x0E7FFF, 0x2CA02C, 0x2827D6, 0xBD6794,
                                         0x4B568C, 0xC277E3, 0x7F7F7F, 0x22BDBC, 0xCFBE17};
    // The index wraps, so series 10 takes the first colour again.
    return kPalette[index % std::size(kPalette)];
}

}  // namespace tarvex::engine
