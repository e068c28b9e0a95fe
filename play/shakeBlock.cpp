/*
 * Swings a tile sideways around its resting place in a sine that fades to nothing, then puts it
 * back and removes itself.
 */
#include "play/shakeBlock.h"

#include "board/BoardGeometry.h"

#include <cmath>
#include <numbers>

void shakeBlock::start(scene::GameObject& tile) {
    // A second shaker would take a displaced position for its rest, so a running one only starts
    // over.
    if (auto* running = tile.getComponent<shakeBlock>()) {
        running->elapsed_ = 0.0f;
        return;
    }
    tile.addComponent<shakeBlock>();
}

void shakeBlock::setup() {
    rest_ = transform().localPosition();
}

void shakeBlock::update() {
    elapsed_ += deltaTime();
    if (elapsed_ >= kSeconds) {
        transform().setLocalPosition(rest_);
        destroy(this);
        return;
    }
    const float t = elapsed_ / kSeconds;
    const float swing = std::sin(2.0f * std::numbers::pi_v<float> * kSwings * t) * (1.0f - t);
    transform().setLocalPosition(rest_ + scene::Vec3(swing * kAmplitude * BoardGeometry::kXSize, 0.0f, 0.0f));
}
