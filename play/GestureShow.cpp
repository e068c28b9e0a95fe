/*
 * Starts the overlay's clip if the object has it, then asks the camera's gesture reader each frame
 * and deactivates its own object; without a reader it leaves the overlay alone.
 */
#include "play/GestureShow.h"

#include "play/TouchControl.h"

void GestureShow::setup() {
    if (scene::GameObject* camera = find("Main Camera")) gestures_ = camera->getComponent<TouchControl>();
    if (auto* animation = gameObject().getComponent<scene::Animation>();
        animation && animation->hasClip(kClip))
        animation->play(kClip);
}

void GestureShow::update() {
    if (!gestures_) return;
    const Gesture gesture = gestures_->touchDetected();
    if (gesture == Gesture::Tap || gesture == Gesture::Left || gesture == Gesture::Right)
        gameObject().setActive(false);
}
