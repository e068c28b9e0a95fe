#pragma once
// Lays a label's text out as glyph quads in the label's local x-y plane (x right, y up, read from
// -z). The origin is the anchor: the block is centred on it vertically; lines start at it (left),
// centre on it, or end at it (right).
#include "scene/Math.h"
#include "scene/TextLabel.h"

#include <string>
#include <vector>

namespace scene {

class GlyphAtlas;

struct GlyphQuad {
    Vec2 min, max;     // local units
    Vec2 uvMin, uvMax; // uvMin at the top left of the glyph
};

class TextLayout {
public:
    struct Settings {
        float characterSize = 0.3f; // line height in local units
        TextAlign align = TextAlign::Center;
        float wrapWidth = 0.0f; // local units, 0 = none
        bool bold = false;
    };

    static std::vector<GlyphQuad> layout(const std::string& utf8, const Settings& settings,
                                         GlyphAtlas& atlas);
    // The lines after breaking at "\n" and wrapping at spaces; `advance` measures a code point.
    template <class Measure>
    static std::vector<std::u32string> breakLines(const std::u32string& text, float wrapWidth,
                                                  Measure advance);
    static std::u32string decode(const std::string& utf8);
};

template <class Measure>
std::vector<std::u32string> TextLayout::breakLines(const std::u32string& text, float wrapWidth,
                                                   Measure advance) {
    std::vector<std::u32string> lines;
    std::u32string paragraph;
    auto flushParagraph = [&] {
        if (wrapWidth <= 0.0f) {
            lines.push_back(paragraph);
            return;
        }
        std::u32string line;
        float lineWidth = 0.0f;
        bool first = true;
        size_t i = 0;
        while (i <= paragraph.size()) {
            size_t end = paragraph.find(U' ', i);
            if (end == std::u32string::npos) end = paragraph.size();
            const std::u32string word = paragraph.substr(i, end - i);
            float wordWidth = 0.0f;
            for (char32_t c : word) wordWidth += advance(c);
            if (first) {
                line = word;
                lineWidth = wordWidth;
            } else if (!line.empty() && lineWidth + advance(U' ') + wordWidth > wrapWidth) {
                lines.push_back(line);
                line = word;
                lineWidth = wordWidth;
            } else {
                line += U' ';
                line += word;
                lineWidth += advance(U' ') + wordWidth;
            }
            first = false;
            i = end + 1;
        }
        lines.push_back(line);
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            flushParagraph();
            paragraph.clear();
        } else if (c != U'\r') {
            paragraph += c;
        }
    }
    flushParagraph();
    return lines;
}

} // namespace scene
