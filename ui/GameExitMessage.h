#pragma once
// Asks whether to quit the game: yes quits, no hands the dialog back to the main menu.
#include "ui/YesNoDialog.h"

class GameExitMessage : public YesNoDialog {
public:
    using YesNoDialog::YesNoDialog;

    scene::TextLabel* headerText = nullptr;

    void configure(scene::ComponentConfig& config) override;

protected:
    std::vector<std::pair<scene::TextLabel*, std::string>> texts() override;
    void noAction() override;
    void yesAction() override;
};
