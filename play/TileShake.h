#pragma once
// Shakes a tile that was tapped but cannot be played: a few quick side-to-side swings that die
// down, then the tile stands exactly where it stood and the component removes itself. Looks only.
#include "scene/Api.h"

class TileShake : public scene::Component {
public:
    static constexpr float kSeconds = 0.2f;
    static constexpr float kSwings = 3.0f;
    // The widest swing, as a share of the tile's width.
    static constexpr float kAmplitude = 0.06f;

    // Starts a shake on the tile, or starts its running shake again from its resting place.
    static void start(scene::GameObject& tile);

    void setup() override;
    void update() override;

private:
    scene::Vec3 rest_{0.0f};
    float elapsed_ = 0.0f;
};
