#pragma once
// The pattern every yes/no dialog follows: texts from the string table at set-up, then each frame a
// press picked through the scene's camera runs the no-action for any object named
// "messageNoButton" and the yes-action for any named "messageOkButton".
#include "scene/Api.h"

namespace game {
class GameSession;
}

#include <string>
#include <utility>
#include <vector>

class YesNoDialog : public scene::Component {
public:
    explicit YesNoDialog(game::GameSession& session) : session_(session) {}

    void setup() override;
    void update() override;

protected:
    // Label and key pairs the dialog fills at set-up.
    virtual std::vector<std::pair<scene::TextLabel*, std::string>> texts() = 0;
    // Runs before the texts are filled (the win dialog reads the timer there).
    virtual void beforeTexts() {}
    // Runs after the texts are filled.
    virtual void afterTexts() {}
    virtual void noAction() = 0;
    virtual void yesAction() = 0;

    game::GameSession& session_;
    scene::Camera* myCamera = nullptr;
    scene::GameObject* camera = nullptr; // "Main Camera", which carries the dialog's owner
};
