#pragma once
// Lays a label's text out as glyph quads in the label's local x-y plane (x right, y up, read from
// -z). The origin is the anchor: the block is centred on it vertically; lines start at it (left),
// centre on it, or end at it (right).
#include "scene/Math.h"
#include "scene/TextLabel.h"
#include "scene/TextLines.h"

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
                                                  Measure advance) {
        return scene::breakLines(text, wrapWidth, advance);
    }
    static std::u32string decode(const std::string& utf8) { return decodeUtf8(utf8); }
};

} // namespace scene
