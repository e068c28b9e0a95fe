#pragma once
// Text as labels lay it out, without drawing it: UTF-8 decoded to code points, lines broken at "\n"
// and wrapped at spaces, measured with any advance function. The renderer's layout (gl/TextLayout) and
// the engine's measurements (TextLabel's fitted size and bounds) both stand on these.
#include <string>
#include <vector>

namespace scene {

// Malformed bytes come out as U+FFFD.
inline std::u32string decodeUtf8(const std::string& utf8) {
    std::u32string out;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t code = 0;
        if (b < 0x80)
            code = b;
        else if ((b & 0xE0) == 0xC0)
            code = b & 0x1F, extra = 1;
        else if ((b & 0xF0) == 0xE0)
            code = b & 0x0F, extra = 2;
        else if ((b & 0xF8) == 0xF0)
            code = b & 0x07, extra = 3;
        else {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= n) {
            out += U'\uFFFD';
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            code = (code << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += code;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The lines after breaking at "\n" and wrapping at spaces (wrapWidth in the units of `advance`; 0 for
// none). A word longer than the width stands alone on its line.
template <class Measure>
std::vector<std::u32string> breakLines(const std::u32string& text, float wrapWidth, Measure advance) {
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
