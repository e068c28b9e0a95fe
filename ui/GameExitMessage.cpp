/*
 * Supplies the quit dialog's header text and its two answers, reaching the main menu through the
 * camera object.
 */
#include "ui/GameExitMessage.h"

#include "ui/MainMenu.h"

void GameExitMessage::configure(scene::ComponentConfig& config) {
    config.label("headerText", headerText);
}

std::vector<std::pair<scene::TextLabel*, std::string>> GameExitMessage::texts() {
    return {{headerText, "exitFromGame"}};
}

// Does nothing without a camera or a MainMenu on it.
void GameExitMessage::noAction() {
    if (auto* menu = camera ? camera->getComponent<MainMenu>() : nullptr) menu->closeGameExitMessage();
}

void GameExitMessage::yesAction() {
    device().quit();
    engine().loop().quit();
}
