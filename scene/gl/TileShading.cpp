#include "scene/gl/TileShading.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace scene {

namespace {

// A neighbour further than this (in tiles) casts no shadow on the face: its shadow falls short.
constexpr float kReach = 1.25f;

struct Candidate {
    float distance;
    Vec2 offset;
};

void keepNearest(std::vector<Candidate>& found, std::array<Vec2, TileShading::kSlots>& slots) {
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    slots.fill(Vec2(TileShading::kNone));
    for (std::size_t i = 0; i < found.size() && i < slots.size(); ++i) slots[i] = found[i].offset;
}

} // namespace

std::vector<TileShading::Shade> TileShading::compute(const std::vector<Tile>& tiles, Vec3 eye) {
    std::vector<Shade> shades(tiles.size());
    std::map<std::uintptr_t, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < tiles.size(); ++i) groups[tiles[i].group].push_back(i);

    std::vector<Candidate> above, below;
    for (const auto& [group, members] : groups) {
        // Heights along the board's layer axis, signed so that larger is nearer the eye.
        std::vector<float> height(members.size());
        float nearest = -1e30f;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const Tile& t = tiles[members[k]];
            const Vec3 up = Vec3(t.model[1]);
            const float layer = glm::length(up) * t.size.y;
            const Vec3 position = Vec3(t.model[3]);
            const Vec3 toEye = eye - position;
            const float facing = glm::dot(glm::normalize(up), glm::normalize(toEye));
            // Seen edge-on (mid-turn) the layers have no order; the fade goes with it.
            height[k] = layer > 1e-6f ? glm::dot(position, glm::normalize(up)) * (facing < 0 ? -1.0f : 1.0f) / layer : 0.0f;
            shades[members[k]].layersBelow = std::abs(facing);
            nearest = std::max(nearest, height[k]);
        }
        for (std::size_t k = 0; k < members.size(); ++k) shades[members[k]].layersBelow *= nearest - height[k];

        for (std::size_t k = 0; k < members.size(); ++k) {
            const Tile& a = tiles[members[k]];
            const Mat4 toLocal = glm::inverse(a.model);
            above.clear();
            below.clear();
            for (std::size_t j = 0; j < members.size(); ++j) {
                if (j == k) continue;
                const Vec3 d = Vec3(toLocal * tiles[members[j]].model[3]);
                const Vec2 across(d.x / a.size.x, d.z / a.size.z);
                if (std::abs(across.x) > kReach || std::abs(across.y) > kReach) continue;
                const float up = d.y / a.size.y;
                const float distance = glm::length(across);
                // The bottom face's picture is mirrored in x, so that it reads upright once turned.
                if (std::abs(up - 1.0f) < 0.3f) above.push_back({distance, Vec2(across.x, -across.y)});
                else if (std::abs(up + 1.0f) < 0.3f) below.push_back({distance, Vec2(-across.x, -across.y)});
            }
            keepNearest(above, shades[members[k]].top);
            keepNearest(below, shades[members[k]].bottom);
        }
    }
    return shades;
}

} // namespace scene
