#pragma once
// The rules screen's texts, filled once when the screen is first shown. Showing and hiding it is
// the main menu's.
#include "scene/Api.h"

namespace game {
class GameSession;
}

class HelpScreen : public scene::Component {
public:
    explicit HelpScreen(game::GameSession& session) : session_(session) {}

    void setup() override;

private:
    game::GameSession& session_;
    scene::TextLabel* helpHeader = nullptr;
    scene::TextLabel* helpText1 = nullptr;
    scene::TextLabel* helpText2 = nullptr;
    scene::TextLabel* helpPairsText = nullptr;
    scene::TextLabel* helpKeysText = nullptr; // the keyboard's keys, one line
    scene::TextLabel* helpZoomText = nullptr; // how to zoom and move a board of small tiles
};
