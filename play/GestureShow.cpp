#include "play/GestureShow.h"

#include "selection/touchControl.h"

void GestureShow::setup() {
    if (scene::GameObject* camera = find("Main Camera")) gestures_ = camera->getComponent<touchControl>();
    if (auto* animation = gameObject().getComponent<scene::Animation>(); animation && animation->hasClip(kClip))
        animation->play(kClip);
}

void GestureShow::update() {
    if (!gestures_) return;
    const std::string word = gestures_->touchDetected();
    if (word == "tap" || word == "left" || word == "right") gameObject().setActive(false);
}
