#pragma once
// Shrinks and spins a removed tile a fixed step every frame until it is too small to see; the tile
// itself is destroyed by whoever removed it.
#include "scene/Api.h"

class TileRemoval : public scene::Component {
public:
    // Scale lost per frame on each axis.
    static constexpr float kStep = 0.15f;

    void setup() override;
    void update() override;

private:
    scene::Vec3 next_{0.0f}; // the local scale the next step gives
};
