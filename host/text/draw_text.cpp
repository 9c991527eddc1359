#include "host/text/draw_text.h"

#include <algorithm>
#include <limits>

namespace host::text {

namespace {

bool is_blank(char c) { return c == ' '; }

size_t skip_blanks(std::string_view text, size_t pos, size_t end) {
    while (pos < end && is_blank(text[pos])) ++pos;
    return pos;
}

// Wraps one paragraph (text between line ends) greedily, a word at a time.
void wrap_paragraph(std::string_view text, size_t begin, size_t end, int width, const WidthFn& measure,
                    std::vector<LineSpan>& lines) {
    if (begin == end) {
        lines.push_back({begin, begin});
        return;
    }
    size_t line_begin = begin;
    while (line_begin < end) {
        auto fits = [&](size_t line_end) { return measure(text.substr(line_begin, line_end - line_begin)) <= width; };
        // The end of the last word that fits; the blanks before a word go with it, so the
        // blanks a paragraph starts with are kept.
        size_t fit_end = line_begin;
        while (fit_end < end) {
            size_t word_end = skip_blanks(text, fit_end, end);
            while (word_end < end && !is_blank(text[word_end])) ++word_end;
            if (!fits(word_end)) break;
            fit_end = word_end;
        }
        if (fit_end == line_begin) {
            // Not even one word fits: it is broken where it overflows, keeping at least one
            // character so that every line makes progress.
            fit_end = line_begin + 1;
            while (fit_end < end && fits(fit_end + 1)) ++fit_end;
        }
        lines.push_back({line_begin, fit_end});
        // The blanks at a break are dropped, so the next line starts with its first word.
        line_begin = skip_blanks(text, fit_end, end);
    }
}

std::vector<LineSpan> layout_lines(const Font& font, std::string_view text, int width, unsigned flags) {
    if (text.empty()) return {};
    if (flags & DrawSingleLine) return {{0, text.size()}};
    const int limit = (flags & DrawWordBreak) ? width : std::numeric_limits<int>::max();
    return wrap_lines(text, limit, [&font](std::string_view s) { return font.text_width(s); });
}

PrefixedText prefixed(std::string_view ansi, unsigned flags) {
    if (flags & DrawNoPrefix) return {std::string(ansi), -1};
    return strip_prefix(ansi);
}

}  // namespace

int underline_row(const FontMetrics& metrics) { return std::min(metrics.ascent + 1, metrics.height - 1); }

PrefixedText strip_prefix(std::string_view ansi) {
    PrefixedText out;
    out.text.reserve(ansi.size());
    for (size_t i = 0; i < ansi.size(); ++i) {
        if (ansi[i] != '&') {
            out.text += ansi[i];
            continue;
        }
        // A lone "&" at the end prefixes nothing and is dropped.
        if (++i == ansi.size()) break;
        // The first prefixed character is the one underlined, the same one the dialog
        // manager takes as the mnemonic; later prefixes are only taken out.
        if (ansi[i] != '&' && out.underline < 0) out.underline = static_cast<int>(out.text.size());
        out.text += ansi[i];
    }
    return out;
}

char mnemonic_of(std::string_view ansi) {
    const PrefixedText p = strip_prefix(ansi);
    return p.underline < 0 ? '\0' : p.text[static_cast<size_t>(p.underline)];
}

std::vector<LineSpan> wrap_lines(std::string_view text, int width, const WidthFn& measure) {
    std::vector<LineSpan> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        wrap_paragraph(text, pos, end, width, measure, lines);
        if (end == text.size()) break;
        // "\r\n", "\n" and "\r" each end a line; the last line end starts no empty line.
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

void draw_text(const Font& font, const Rect& box, std::string_view ansi, unsigned flags, TextSink& sink) {
    if (ansi.empty() || box.empty()) return;
    const PrefixedText text = prefixed(ansi, flags);
    const std::vector<LineSpan> lines = layout_lines(font, text.text, box.width(), flags);
    const FontMetrics& metrics = font.metrics();
    int y = box.top;
    if ((flags & DrawSingleLine) && (flags & DrawVCenter)) y = (box.top + box.bottom - metrics.height) / 2;

    for (const LineSpan& line : lines) {
        if (y >= box.bottom) break;
        const std::string_view s = std::string_view(text.text).substr(line.begin, line.end - line.begin);
        const int width = font.text_width(s);
        int x = box.left;
        if (flags & DrawCenter) {
            x = (box.left + box.right - width) / 2;
        } else if (flags & DrawRight) {
            x = box.right - width;
        }
        int pen = x;
        for (char c : s) {
            const GlyphImage g = font.glyph(static_cast<uint8_t>(c));
            if (g.mask.bits) sink.glyph({pen + g.left, y + g.top}, g.mask);
            pen += font.char_width(static_cast<uint8_t>(c));
        }

        const auto underline = static_cast<size_t>(text.underline);
        if (text.underline >= 0 && underline >= line.begin && underline < line.end) {
            // One pixel row under the character, just below the baseline, as wide as it is; a
            // row more for every 13 pixels of cell, so that a font scaled for a high-DPI
            // screen keeps a line as heavy as its strokes.
            const size_t at = underline - line.begin;
            const int ux = x + font.text_width(s.substr(0, at));
            const int uy = y + underline_row(metrics);
            const int uw = font.char_width(static_cast<uint8_t>(s[at]));
            const int rows = std::clamp(metrics.height / 13, 1, std::max(1, metrics.height - underline_row(metrics)));
            sink.rule(Rect::from_size(ux, uy, uw, rows));
        }
        y += metrics.height;
    }
}

Size measure_text(const Font& font, std::string_view ansi, int width, unsigned flags) {
    const PrefixedText text = prefixed(ansi, flags);
    const std::vector<LineSpan> lines = layout_lines(font, text.text, width, flags);
    Size size{0, static_cast<int>(lines.size()) * font.metrics().height};
    for (const LineSpan& line : lines) {
        size.width = std::max(size.width,
                              font.text_width(std::string_view(text.text).substr(line.begin, line.end - line.begin)));
    }
    return size;
}

}  // namespace host::text
