#pragma once
// A 3D text label in the object's local x-y plane, read from -z. UTF-8, "\n" breaks lines.
#include "scene/Component.h"
#include "scene/Math.h"

#include <string>

namespace scene {

enum class TextAlign { Left, Center, Right };

class TextLabel : public CloneableComponent<TextLabel> {
public:
    float characterSize = 0.3f; // line height in local units
    Vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    // Lines longer than this (local units) wrap at spaces; 0 for no wrapping.
    float wrapWidth = 0.0f;
    // The room the text has (local units; 0 for no limit that way): lines wrap at its width (unless
    // wrapWidth is given), and the text is drawn smaller than characterSize until its block fits.
    Vec2 box{0.0f};
    bool bold = false;
    bool overlay = false;

    void configure(ComponentConfig& config) override;
    const std::string& text() const { return text_; }
    void setText(std::string text);
    unsigned long long version() const { return version_; }

    // What the text is laid out with: the line height after fitting the box, and the wrap width.
    float fittedCharacterSize() const;
    float layoutWrapWidth() const { return wrapWidth > 0.0f ? wrapWidth : box.x; }
    // The laid-out block in local units (x by the alignment, y centred on the origin), measured with
    // the label font; empty where there is no text or no font.
    struct Bounds {
        Vec2 min{0.0f}, max{0.0f};
        int lines = 0;
    };
    Bounds localBounds() const;

private:
    struct Fit {
        unsigned long long version = ~0ull;
        float characterSize = 0.0f, wrapWidth = 0.0f;
        Vec2 box{0.0f};
        bool bold = false;
        float fitted = 0.0f;
    };
    void refit() const;

    std::string text_;
    unsigned long long version_ = 0;
    mutable Fit fit_;
};

} // namespace scene
