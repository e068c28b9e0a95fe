#pragma once
// Shrinks and spins a removed tile a fixed step every frame until it is too small to see; the tile
// itself is destroyed by whoever removed it.
#include "scene/Api.h"

class killBlock : public scene::Component {
public:
    float speed = 0.15f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void setup() override;
    void update() override;
};
