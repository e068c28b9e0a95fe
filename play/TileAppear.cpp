#include "play/TileAppear.h"

#include "play/TileRemoval.h"

#include <algorithm>

void TileAppear::start(scene::GameObject& tile, Kind kind) {
    if (auto* running = tile.getComponent<TileAppear>()) {
        // Its resting scale stays the one it started from.
        running->kind_ = kind;
        running->elapsed_ = 0.0f;
        running->place(0.0f);
        return;
    }
    tile.addComponent<TileAppear>().kind_ = kind;
}

void TileAppear::setup() {
    rest_ = transform().localScale();
    place(0.0f);
}

void TileAppear::update() {
    // A removal shrinks the tile from wherever it has grown to.
    if (gameObject().getComponent<TileRemoval>()) {
        destroy(this);
        return;
    }
    elapsed_ += deltaTime();
    const float t = std::clamp(elapsed_ / seconds(), 0.0f, 1.0f);
    if (t >= 1.0f) {
        transform().setLocalScale(rest_);
        destroy(this);
        return;
    }
    // Fast at first and settling softly, the removal's steady shrink run backwards and eased.
    const float u = 1.0f - t;
    place(1.0f - u * u * u);
}

void TileAppear::place(float share) {
    const float s = kFrom + (1.0f - kFrom) * share;
    transform().setLocalScale(kind_ == Kind::GrowBack ? rest_ * s
                                                      : scene::Vec3(rest_.x * s, rest_.y, rest_.z));
}
