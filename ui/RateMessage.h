#pragma once
// Asks the player to rate the game: yes opens the game's store page and leaves the dialog open,
// no hands the dialog back to the main menu.
#include "ui/YesNoDialog.h"

class RateMessage : public YesNoDialog {
public:
    using YesNoDialog::YesNoDialog;

    scene::TextLabel* headerText = nullptr;
    scene::TextLabel* rateAppPleaseText = nullptr;

    void configure(scene::ComponentConfig& config) override;

    // "market://details?id=" and the game's own store package, a setting of the build.
    static std::string storeLink();

protected:
    std::vector<std::pair<scene::TextLabel*, std::string>> texts() override;
    void noAction() override;
    void yesAction() override;
};
