#pragma once
// Where an arrow key moves a keyboard focus among points on the screen: to the nearest point ahead in the
// arrow's direction, preferring points near the line the arrow points along. Used for the tiles of the
// board and for the buttons of the menus, on their positions projected through the camera.
#include "scene/Math.h"

#include <cmath>
#include <limits>
#include <vector>

namespace focus {

// Screen directions of the arrows (y up).
inline scene::Vec2 arrowDirection(int arrow) {
    switch (arrow) {
    case 0:
        return {-1.0f, 0.0f}; // left
    case 1:
        return {1.0f, 0.0f}; // right
    case 2:
        return {0.0f, 1.0f}; // up
    default:
        return {0.0f, -1.0f}; // down
    }
}

// The index of the point an arrow moves to from `from`, or -1 when none lies ahead. A point counts as ahead
// when it is more than `minAhead` pixels further along the direction; those within about 63 degrees of it
// come first, the rest of the half plane only when the cone is empty. The score is the distance ahead plus
// twice the distance aside.
inline int step(const std::vector<scene::Vec2>& points, scene::Vec2 from, scene::Vec2 direction,
                float minAhead = 1.0f) {
    int best = -1;
    bool bestInCone = false;
    float bestScore = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const scene::Vec2 d = points[static_cast<std::size_t>(i)] - from;
        const float ahead = d.x * direction.x + d.y * direction.y;
        if (ahead <= minAhead) continue;
        const float aside = std::abs(d.x * direction.y - d.y * direction.x);
        const bool inCone = aside <= 2.0f * ahead;
        const float score = ahead + 2.0f * aside;
        if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = i;
            bestInCone = inCone;
            bestScore = score;
        }
    }
    return best;
}

// The index of the point nearest to `to`, or -1 for no points.
inline int nearest(const std::vector<scene::Vec2>& points, scene::Vec2 to) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const scene::Vec2 d = points[static_cast<std::size_t>(i)] - to;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace focus
