#include "scene/gl/TextLayout.h"

#include "scene/gl/GlyphAtlas.h"

namespace scene {

std::u32string TextLayout::decode(const std::string& utf8) {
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

std::vector<GlyphQuad> TextLayout::layout(const std::string& utf8, const Settings& s, GlyphAtlas& atlas) {
    std::vector<GlyphQuad> quads;
    if (!atlas.ready() || s.characterSize <= 0.0f) return quads;
    const float scale = s.characterSize / atlas.lineHeight();
    const float wrapPixels = s.wrapWidth > 0.0f ? s.wrapWidth / scale : 0.0f;
    auto advance = [&](char32_t c) { return atlas.glyph(c, s.bold).advance; };
    const auto lines = breakLines(decode(utf8), wrapPixels, advance);

    const float lineHeight = atlas.lineHeight();
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Baseline of the first line, with the block centred on the origin.
    float baseline = blockHeight * 0.5f - atlas.ascender() - (lineHeight - atlas.ascender()) * 0.25f;
    for (const auto& line : lines) {
        float width = 0.0f;
        for (char32_t c : line) width += advance(c);
        float pen = s.align == TextAlign::Left ? 0.0f : s.align == TextAlign::Center ? -width * 0.5f : -width;
        for (char32_t c : line) {
            const Glyph g = atlas.glyph(c, s.bold);
            if (g.size.x > 0.0f) {
                const Vec2 topLeft(pen + g.bearing.x, baseline + g.bearing.y);
                quads.push_back({Vec2(topLeft.x, topLeft.y - g.size.y) * scale,
                                 Vec2(topLeft.x + g.size.x, topLeft.y) * scale, g.uv0, g.uv1});
            }
            pen += g.advance;
        }
        baseline -= lineHeight;
    }
    return quads;
}

} // namespace scene
