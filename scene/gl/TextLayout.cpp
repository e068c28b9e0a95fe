/*
 * Turns a UTF-8 string into glyph quads around the label's anchor. The text is decoded and broken
 * into lines, then a pen walks each measured line in atlas pixels; only finished corners are
 * scaled to local units. An atlas that is not ready yields no quads.
 */
#include "scene/gl/TextLayout.h"

#include "scene/gl/GlyphAtlas.h"

namespace scene {

std::vector<GlyphQuad> TextLayout::layout(const std::string& utf8, const Settings& s, GlyphAtlas& atlas) {
    std::vector<GlyphQuad> quads;
    if (!atlas.ready() || s.characterSize <= 0.0f) return quads;
    const float scale = s.characterSize / atlas.lineHeight();
    // Advances are unscaled, so the wrap width becomes pixels too: line height 40 and size 0.3
    // give scale 0.0075, turning 3 into 400.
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
                // y runs up, so min is the bottom left corner, while uv0 belongs to the top left.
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
