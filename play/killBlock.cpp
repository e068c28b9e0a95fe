#include "play/killBlock.h"

void killBlock::setup() {
    const scene::Vec3 s = transform().localScale();
    x = s.x;
    y = s.y;
    z = s.z;
}

void killBlock::update() {
    // The test comes before the step, so the last step may leave the scale just below zero.
    if (transform().localScale().x < 0.01f) return;
    x -= speed;
    y -= speed;
    z -= speed;
    transform().rotateLocal(scene::Vec3(0.5f));
    transform().setLocalScale({x, y, z});
}
