#include "play/SideBadge.h"

#include "scene/ComponentConfig.h"
#include "session/GameSession.h"

#include <algorithm>
#include <cmath>

void SideBadge::configure(scene::ComponentConfig& config) {
    config.object("board", board_);
    config.object("front", front_);
    config.object("back", back_);
    config.label("frontText", frontText_);
    config.label("backText", backText_);
}

void SideBadge::setup() {
    if (session_.choices.singleSided()) {
        gameObject().setActive(false);
        return;
    }
    if (frontText_) frontText_->setText(session_.strings.get(kFrontKey));
    if (backText_) backText_->setText(session_.strings.get(kBackKey));
    restWidth_ = transform().localScale().x;
    follow();
}

void SideBadge::update() {
    follow();
}

float SideBadge::facing(const scene::GameObject& board) {
    // The turns swing the board's up axis across the eye's line; its share still pointing at the
    // eye (up the world's y axis, where the camera looks down from) is the cosine of the turn.
    const scene::Vec3 up = board.transform().rotation() * scene::Vec3(0.0f, 1.0f, 0.0f);
    const float across = std::hypot(up.x, up.y);
    return across > 1e-6f ? up.y / across : (up.y >= 0.0f ? 1.0f : -1.0f);
}

void SideBadge::follow() {
    if (!board_) return;
    const float f = facing(*board_);
    const bool front = f >= 0.0f;
    // The turn's last step lands after this one; within a hair of whole is whole.
    const float width = std::abs(f) > 0.999f ? 1.0f : std::max(kSliver, std::abs(f));
    if (front != showsFront_ || width_ < 0.0f) {
        showsFront_ = front;
        scene::setShown(front_, front);
        scene::setShown(back_, !front);
    }
    // Only a change is set: an idle level must not look changed.
    if (std::abs(width - width_) > 1e-4f) {
        width_ = width;
        const scene::Vec3 s = transform().localScale();
        transform().setLocalScale({restWidth_ * width, s.y, s.z});
    }
}
