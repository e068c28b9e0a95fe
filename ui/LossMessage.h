#pragma once
// Tells the player the level is lost: yes plays the same level again, no goes to the new-game screen.
#include "ui/YesNoDialog.h"

class LossMessage : public YesNoDialog {
public:
    using YesNoDialog::YesNoDialog;

    scene::TextLabel* headerText = nullptr;
    scene::TextLabel* playAgainText = nullptr;

    void configure(scene::ComponentConfig& config) override;

protected:
    std::vector<std::pair<scene::TextLabel*, std::string>> texts() override;
    void noAction() override;
    void yesAction() override;
};
