#pragma once
// The moment a board is cleared: small copies of tile faces burst from where the last pair went,
// spin, fall and fade between the board and the eye, then the burst removes itself. Timed by the
// clock; nothing in it takes a pick, and it starts, moves and ends the same on every run.
#include "scene/Api.h"

#include <vector>

class WinBurst : public scene::Component {
public:
    static constexpr const char* kName = "winBurst";
    static constexpr int kSparks = 28;
    static constexpr float kSeconds = 0.9f;
    // Between the board and the dialogs' plane on one side and the eye on the other.
    static constexpr float kHeight = 5.5f;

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
};
