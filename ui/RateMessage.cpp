/*
 * Sends a yes to the store link and a no to the MainMenu component on the main camera. That menu
 * made the dialog and holds its lock and flag, so closing goes through it rather than destroying
 * the dialog here.
 */
#include "ui/RateMessage.h"

#include "ui/MainMenu.h"

#ifndef TESSORA_STORE_PACKAGE
#error "TESSORA_STORE_PACKAGE names the game's store package; the build defines it"
#endif

void RateMessage::configure(scene::ComponentConfig& config) {
    config.label("headerText", headerText);
    config.label("rateAppPleaseText", rateAppPleaseText);
}

std::string RateMessage::storeLink() {
    return std::string("market://details?id=") + TESSORA_STORE_PACKAGE;
}

std::vector<std::pair<scene::TextLabel*, std::string>> RateMessage::texts() {
    return {{headerText, "likeApp"}, {rateAppPleaseText, "rateAppPleaseText"}};
}

void RateMessage::noAction() {
    // Without a camera object or a menu on it, the press does nothing.
    if (auto* menu = camera ? camera->getComponent<MainMenu>() : nullptr) menu->closeGameRateMessage();
}

// The store opens beside the game; the dialog stays until the player declines.
void RateMessage::yesAction() {
    device().openLink(storeLink());
}
