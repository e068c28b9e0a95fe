#pragma once
// A tile coming onto the board: an undone tile grows back from nothing to its place (the removal
// played backwards), a newly dealt tile opens like a card turned face up (its width from nothing).
// Timed by the clock, then the tile stands exactly at its resting scale and the component removes
// itself. Looks only: the tile takes taps all along. A removal or a new appearance on the same tile
// takes over at once.
#include "scene/Api.h"

class TileAppear : public scene::Component {
public:
    enum class Kind { GrowBack, FlipIn };
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kFlipSeconds = 0.2f;
    // The first drawn frame's share of the resting size: never zero, so the tile's shape stays whole.
    static constexpr float kFrom = 0.02f;

    // Starts the tile's appearance from its current (resting) scale.
    static void start(scene::GameObject& tile, Kind kind);

    void setup() override;
    void update() override;

    Kind kind() const { return kind_; }
    float seconds() const { return kind_ == Kind::GrowBack ? kGrowSeconds : kFlipSeconds; }
    // The resting scale the tile ends at.
    scene::Vec3 rest() const { return rest_; }

private:
    void place(float share);

    Kind kind_ = Kind::GrowBack;
    scene::Vec3 rest_{1.0f};
    float elapsed_ = 0.0f;
};
