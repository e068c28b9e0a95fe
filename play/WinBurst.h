#pragma once
// The moment a board is cleared: small copies of tile faces burst from where the last pair went,
// spin, fall and fade over the board and the bars but under the dialogs and their lock, then the
// burst removes itself. Timed by the clock; nothing in it takes a pick, and it starts, moves and
// ends the same on every run.
#include "scene/Api.h"

#include <vector>

class WinBurst : public scene::Component {
public:
    static constexpr const char* kName = "winBurst";
    static constexpr int kSparks = 28;
    static constexpr float kSeconds = 0.9f;
    // The plane the sparks fly in: over the bars (3.5) and under the lock (3.9) and the dialogs
    // (4.2), so that the win dialog, which comes while the burst plays, is drawn over it.
    static constexpr float kHeight = 3.7f;
    // The pattern's sizes, speeds and fall are those of a plane this far from the eye; they are
    // scaled to the burst's real distance, so that it covers the same share of the screen.
    static constexpr float kPatternDistance = 5.5f;

    // Starts a burst over each of the world points given (the tiles of the last pair).
    static WinBurst* start(const scene::Component& owner, const std::vector<scene::Vec3>& from);

    void update() override;
    float elapsed() const { return elapsed_; }

private:
    struct Spark {
        scene::GameObject* object = nullptr;
        scene::Vec3 from{0.0f};
        scene::Vec3 velocity{0.0f};
        float spin = 0.0f; // degrees a second about the line of sight
    };
    void place(float t);

    std::vector<Spark> sparks_;
    float elapsed_ = 0.0f;
    float reach_ = 1.0f; // the burst's distance from the eye over the pattern's
};
