/*
 * Asks the player to rate the game: yes hands a store link to the device, no has the camera's
 * mainMenu close the message.
 */
#include "ui/rateMessage.h"

#include "ui/mainMenu.h"

#ifndef TESSORA_STORE_PACKAGE
#error "TESSORA_STORE_PACKAGE names the game's store package; the build defines it"
#endif

void rateMessage::configure(scene::ComponentConfig& config) {
    config.label("headerText", headerText);
    config.label("rateAppPleaseText", rateAppPleaseText);
}

std::string rateMessage::storeLink() {
    // The macro must expand to a string, not a bare package name, because it is appended to the
    // link as it stands.
    return std::string("market://details?id=") + TESSORA_STORE_PACKAGE;
}

std::vector<std::pair<scene::TextLabel*, std::string>> rateMessage::texts() {
    return {{headerText, "likeApp"}, {rateAppPleaseText, "rateAppPleaseText"}};
}

void rateMessage::noAction() {
    if (auto* menu = camera ? camera->getComponent<mainMenu>() : nullptr)
        menu->closeGameRateMessage();
}

void rateMessage::yesAction() {
    device().openLink(storeLink());
}
