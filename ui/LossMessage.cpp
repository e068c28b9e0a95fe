/*
 * Fills two captions from string keys and turns a press on either button into a scene load: no
 * opens the new-game screen, yes reloads the level scene.
 */
#include "ui/LossMessage.h"

#include "session/Screen.h"

void LossMessage::configure(scene::ComponentConfig& config) {
    config.label("headerText", headerText);
    config.label("playAgainText", playAgainText);
}

std::vector<std::pair<scene::TextLabel*, std::string>> LossMessage::texts() {
    return {{headerText, "youLoose"}, {playAgainText, "wantPlayAgain"}};
}

void LossMessage::noAction() {
    loadScene(game::sceneOf(game::Screen::NewGame));
}

void LossMessage::yesAction() {
    loadScene(game::sceneOf(game::Screen::Level));
}
