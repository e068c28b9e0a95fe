#include "scene/TextLabel.h"

#include "scene/ComponentConfig.h"
#include "scene/Engine.h"

namespace scene {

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
    config.read("bold", bold);
    config.read("overlay", overlay);
}

void TextLabel::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++version_;
    engine().world().touchVisuals();
}

} // namespace scene
