#pragma once
// The badge in the level's top bar that says which side of the pyramid is up: two faces, one for
// the front and one for the back, each with its word from the string table. It turns with the
// board: as the board turns edge-on the badge narrows to a sliver and opens again with the other
// face. Only the double-sided mode has a second side; the single-sided mode hides the badge.
#include "scene/Api.h"

namespace game {
class GameSession;
}

class SideBadge : public scene::Component {
public:
    static constexpr const char* kFrontKey = "sideFront";
    static constexpr const char* kBackKey = "sideBack";
    // The narrowest the badge gets while the board is edge-on, as a share of its width.
    static constexpr float kSliver = 0.04f;

    explicit SideBadge(game::GameSession& session) : session_(session) {}

    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    void update() override;

    // How far the board shows its front to the eye: 1 front up, -1 back up, 0 edge-on.
    static float facing(const scene::GameObject& board);
    // The face shown: true for the front.
    bool showsFront() const { return showsFront_; }

private:
    void follow();

    game::GameSession& session_;
    scene::GameObject* board_ = nullptr; // what carries the board's turns ("LevelContainer")
    scene::GameObject* front_ = nullptr;
    scene::GameObject* back_ = nullptr;
    scene::TextLabel* frontText_ = nullptr;
    scene::TextLabel* backText_ = nullptr;
    float restWidth_ = 1.0f; // the badge's own x scale, as the scene gives it
    float width_ = -1.0f;
    bool showsFront_ = true;
};
