/*
 * Hands a no back to the mainMenu component on the main camera, which removes the dialog, and on
 * yes asks both the device and the engine loop to quit.
 */
#include "ui/gameExitMessage.h"

#include "ui/mainMenu.h"

void gameExitMessage::configure(scene::ComponentConfig& config) {
    config.label("headerText", headerText);
}

std::vector<std::pair<scene::TextLabel*, std::string>> gameExitMessage::texts() {
    return {{headerText, "exitFromGame"}};
}

void gameExitMessage::noAction() {
    if (auto* menu = camera ? camera->getComponent<mainMenu>() : nullptr)
        menu->closeGameExitMessage();
}

void gameExitMessage::yesAction() {
    device().quit();
    engine().loop().quit();
}
