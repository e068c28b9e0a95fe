#include "play/TileRemoval.h"

void TileRemoval::setup() {
    next_ = transform().localScale();
}

void TileRemoval::update() {
    // The test comes before the step, so the last step may leave the scale just below zero.
    if (transform().localScale().x < 0.01f) return;
    next_ -= scene::Vec3(kStep);
    transform().rotateLocal(scene::Vec3(0.5f));
    transform().setLocalScale(next_);
}
