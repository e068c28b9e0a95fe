/*
 * Holds a label's text and works out how large it can be drawn and how much room it takes. refit
 * looks for a line height that fits the box by laying the text out again at smaller sizes, and
 * keeps the result in fit_ with the inputs it came from. fittedCharacterSize and localBounds both
 * go through it, so they agree on one size. setText raises version_, by which cached layouts
 * notice new text.
 */
#include "scene/TextLabel.h"

#include "scene/ComponentConfig.h"
#include "scene/Engine.h"
#include "scene/FontMetrics.h"
#include "scene/TextLines.h"

#include <algorithm>

namespace scene {

namespace {

struct Block {
    float width = 0.0f; // local units
    int lines = 0;
};

// Lines are broken in the font's own units, so the wrap width is divided by the scale and widths
// are multiplied back: at size 0.3 and a font line height of 60 the scale is 0.005, and a wrap
// width of 3 becomes 600. Without a ready font the block has 0 lines.
Block measure(const std::u32string& text, float characterSize, float wrapWidth, bool bold,
              FontMetrics& font) {
    Block block;
    if (!font.ready() || characterSize <= 0.0f) return block;
    const float scale = characterSize / font.lineHeight();
    auto advance = [&](char32_t c) { return font.advance(c, bold); };
    const auto lines = breakLines(text, wrapWidth > 0.0f ? wrapWidth / scale : 0.0f, advance);
    for (const auto& line : lines) {
        float width = 0.0f;
        for (char32_t c : line) width += advance(c);
        block.width = std::max(block.width, width * scale);
    }
    block.lines = static_cast<int>(lines.size());
    return block;
}

// A box side of 0 sets no limit. The height is lines times size: 3 lines at 0.3 need 0.9.
bool fits(const Block& b, float characterSize, Vec2 box) {
    return (box.x <= 0.0f || b.width <= box.x) &&
           (box.y <= 0.0f || static_cast<float>(b.lines) * characterSize <= box.y);
}

} // namespace

void TextLabel::configure(ComponentConfig& config) {
    config.read("text", text_);
    config.read("characterSize", characterSize);
    config.read("color", color);
    std::string a;
    config.read("align", a);
    if (a == "left")
        align = TextAlign::Left;
    else if (a == "right")
        align = TextAlign::Right;
    else if (a.empty() || a == "center")
        align = TextAlign::Center;
    else
        config.fail("align", "expected left, center or right");
    config.read("wrapWidth", wrapWidth);
    config.read("box", box);
    if (box.x < 0.0f || box.y < 0.0f) config.fail("box", "expected a width and a height of 0 or more");
    config.read("bold", bold);
    config.read("overlay", overlay);
}

// Equal text returns early, so cached layouts keep their version and the visuals are not touched.
void TextLabel::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++version_;
    engine().world().touchVisuals();
}

void TextLabel::refit() const {
    // fit_ starts at version ~0, which a new label's version 0 does not match, so the first call
    // computes.
    if (fit_.version == version_ && fit_.characterSize == characterSize && fit_.wrapWidth == wrapWidth &&
        fit_.box == box && fit_.bold == bold)
        return;
    // The key is stored with characterSize as its result, so a label without a box or text keeps
    // its full size.
    fit_ = {version_, characterSize, wrapWidth, box, bold, characterSize};
    if ((box.x <= 0.0f && box.y <= 0.0f) || text_.empty()) return;
    FontMetrics& font = engine().fonts();
    if (!font.ready()) return;
    const std::u32string text = decodeUtf8(text_);
    // Smaller lines hold more words, so the block is measured afresh at each step down; a text that
    // does not fit even at a fifth of its size is drawn at that size.
    float size = characterSize;
    const float smallest = characterSize * 0.2f;
    // Lines broken by hand read badly when one of them wraps and leaves a word alone below it, so a
    // slightly smaller size that keeps every hand-made line whole wins over wrapping one.
    const auto handLines = static_cast<int>(std::count(text.begin(), text.end(), U'\n')) + 1;
    if (handLines > 1) {
        // From size 1 this tries 1, 0.97, 0.941, 0.913, 0.885 and 0.859; the next, 0.833, is below
        // the limit.
        for (float whole = characterSize; whole >= characterSize * 0.85f; whole *= 0.97f) {
            const Block block = measure(text, whole, layoutWrapWidth(), bold, font);
            if (block.lines == handLines && fits(block, whole, box)) {
                fit_.fitted = whole;
                return;
            }
        }
    }
    // The clamp to smallest ends the loop even when nothing fits.
    while (size > smallest && !fits(measure(text, size, layoutWrapWidth(), bold, font), size, box))
        size = std::max(size * 0.96f, smallest);
    fit_.fitted = size;
}

float TextLabel::fittedCharacterSize() const {
    refit();
    return fit_.fitted;
}

TextLabel::Bounds TextLabel::localBounds() const {
    Bounds b;
    if (text_.empty()) return b;
    FontMetrics& font = engine().fonts();
    const float size = fittedCharacterSize();
    const Block block = measure(decodeUtf8(text_), size, layoutWrapWidth(), bold, font);
    if (block.lines == 0) return b;
    const float height = static_cast<float>(block.lines) * size;
    // A block 2 wide spans 0 to 2 for left, -1 to 1 for center and -2 to 0 for right.
    const float left = align == TextAlign::Left     ? 0.0f
                       : align == TextAlign::Center ? -block.width * 0.5f
                                                    : -block.width;
    b.min = Vec2(left, -height * 0.5f);
    b.max = Vec2(left + block.width, height * 0.5f);
    b.lines = block.lines;
    return b;
}

} // namespace scene
