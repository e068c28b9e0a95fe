#pragma once
// Asks whether to abandon the level: yes goes to the new-game screen, no closes the dialog.
#include "ui/YesNoDialog.h"

class LevelExitMessage : public YesNoDialog {
public:
    using YesNoDialog::YesNoDialog;

    scene::TextLabel* headerText = nullptr;
    scene::TextLabel* ifYouStopGameText = nullptr;

    void configure(scene::ComponentConfig& config) override;

protected:
    std::vector<std::pair<scene::TextLabel*, std::string>> texts() override;
    void noAction() override;
    void yesAction() override;
};
