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
    bool bold = false;
    bool overlay = false;

    void configure(ComponentConfig& config) override;
    const std::string& text() const { return text_; }
    void setText(std::string text);
    unsigned long long version() const { return version_; }

private:
    std::string text_;
    unsigned long long version_ = 0;
};

} // namespace scene
