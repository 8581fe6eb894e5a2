/*
 * Supplies a TextMeasurer whose answers follow from character counts alone, so layout tests can
 * work out every position by hand. text_height and line_bounds both rest on lines(), which splits
 * the text at newlines and, when word_wrap is set, counts each paragraph's wrapped lines with
 * wrapped_lines. width() and wrapped_lines size characters the same way, by reading UTF-8 lead
 * bytes.
 */
#pragma once
// A deterministic text measurer for exact pagination arithmetic: an ASCII
// character is half the font size wide, any other character the full size,
// a line is 1.25 x the font size high, words wrap at blanks (a word wider
// than the line breaks anywhere).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/text_measure.h"

namespace tarvex::test {

class FixedMeasurer final : public engine::TextMeasurer {
public:
    // Counts text_height calls only; text_width and line_bounds leave it alone.
    int calls = 0;

    double text_height(const engine::TextItem& item) override {
        ++calls;
        // line_bounds always holds at least one entry, so back() is the bottom of the last line,
        // which is the lines' total height; four lines at size 10 with a padding of 1 give 50 + 2
        // = 52.
        return (line_bounds(item).back()) + 2 * item.padding;
    }
    double text_width(const engine::TextItem& item) override {
        return width(item.text, item.font.size) + 2 * item.padding;
    }
    std::vector<double> line_bounds(const engine::TextItem& item) override {
        const int all = lines(item);
        const int first = std::clamp(item.first_line, 0, all);
        // A negative end_line means up to the last line; otherwise end is kept within first..all,
        // so it is never below first.
        const int end = item.end_line < 0 ? all : std::clamp(item.end_line, first, all);
        std::vector<double> bounds;
        for (int k = first; k <= end; ++k) bounds.push_back((k - first) * item.font.size * 1.25);
        return bounds;
    }

    static double width(const std::string& s, double size) {
        double w = 0;
        for (size_t i = 0; i < s.size();) {
            unsigned char c = s[i];
            // Sequence length comes from the UTF-8 lead byte: below 0x80 one byte, 110xxxxx two,
            // 1110xxxx three, anything else four. So "检验" at size 10 is 20 wide and "ab" is 10.
            size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            w += n == 1 ? size / 2 : size;
            i += n;
        }
        return w;
    }

private:
    static int lines(const engine::TextItem& item) {
        double avail = item.box.w - 2 * item.padding;
        int lines = 0;
        size_t b = 0;
        const std::string& t = item.text;
        for (;;) {
            size_t e = t.find('\n', b);
            std::string para = t.substr(b, e == std::string::npos ? std::string::npos : e - b);
            // Each newline-separated piece counts as at least one line, so a trailing newline adds
            // an empty line.
            lines += item.word_wrap ? wrapped_lines(para, item.font.size, avail) : 1;
            if (e == std::string::npos) break;
            b = e + 1;
        }
        return lines;
    }

    static int wrapped_lines(const std::string& para, double size, double avail) {
        if (para.empty()) return 1;
        int lines = 1;
        double x = 0;
        for (size_t i = 0; i < para.size();) {
            unsigned char c = para[i];
            size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            double cw = n == 1 ? size / 2 : size;
            // A character that would overflow starts a new line unless the line is still empty, so
            // a character wider than the line still takes a line and the loop always moves on. The
            // 1e-9 lets an exact fit stay. At 142 pt and size 10, 28 characters fit, so 100 make 4
            // lines.
            if (x + cw > avail + 1e-9 && x > 0) {
                ++lines;
                x = 0;
                // A blank at the break is dropped instead of opening the new line.
                if (c == ' ') {
                    i += n;
                    continue;
                }
            }
            x += cw;
            i += n;
        }
        return lines;
    }
};

}  // namespace tarvex::test
