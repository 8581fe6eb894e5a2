/*
 * Default bodies for TextMeasurer's overridable queries, built only on text_height and
 * line_bounds: fitting_bytes binary-searches character ends, and lines_fitting counts line bottoms
 * against the height.
 */
#include "engine/text_measure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace tarvex::engine {
namespace {
constexpr double kEps = 0.01;  // points, as layout compares heights
}

std::size_t TextMeasurer::fitting_bytes(const TextItem& item, double height) {
    std::vector<std::size_t> ends;  // byte offsets after each character
    for (std::size_t i = 0; i < item.text.size();) {
        i += platform::utf8_char_length(item.text, i);
        ends.push_back(i);
    }
    TextItem probe = item;
    std::size_t lo = 0, hi = ends.size();  // lo characters fit
    while (lo < hi) {
        // Rounding mid up makes "lo = mid" always advance; with lo 2 and hi 3, mid is 3, not 2, so
        // the loop cannot stall.
        const std::size_t mid = (lo + hi + 1) / 2;
        probe.text = item.text.substr(0, ends[mid - 1]);
        if (text_height(probe) <= height + kEps) lo = mid;
        else hi = mid - 1;
    }
    return lo == 0 ? 0 : ends[lo - 1];
}

double TextMeasurer::text_height_within(const TextItem& item, double /*limit*/) { return text_height(item); }

// Line n + 1 fits when its bottom plus padding above and below stays within height.
int TextMeasurer::lines_fitting(const TextItem& item, double height) {
    const std::vector<double> bounds = line_bounds(item);
    int n = 0;
    while (n + 1 < int(bounds.size()) && bounds[n + 1] + 2 * item.padding <= height + kEps) ++n;
    return n;
}

}  // namespace tarvex::engine
