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
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    slots.fill(Vec2(TileShading::kNone));
    for (std::size_t i = 0; i < found.size() && i < slots.size(); ++i) slots[i] = found[i].offset;
}

using Groups = std::map<std::uintptr_t, std::vector<std::size_t>>;

Groups groupsOf(const std::vector<TileShading::Tile>& tiles) {
    Groups groups;
    for (std::size_t i = 0; i < tiles.size(); ++i) groups[tiles[i].group].push_back(i);
    return groups;
}

// How deep each tile of one board lies as seen from the eye. Heights are counted along the board's
// layer axis in layers of the board's usual tile: a tile of its own turn or scale (a hinted tile
// mid-spin, a removed one shrinking) keeps the place it has on the board and moves no one's depth.
void shadeLayers(const std::vector<TileShading::Tile>& tiles, const std::vector<std::size_t>& members,
                 Vec3 eye, std::vector<TileShading::Shade>& shades) {
    const Mat4& board = tiles[members.front()].board;
    const Mat4 toBoard = glm::inverse(board);
    const float axisLength = glm::length(Vec3(board[1]));
    const Vec3 axis = axisLength > 1e-12f ? Vec3(board[1]) / axisLength : Vec3(0.0f, 1.0f, 0.0f);
    // The layer's thickness on the board: that of most of its tiles, whatever a few of them do.
    std::vector<float> thickness(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        const TileShading::Tile& t = tiles[members[k]];
        thickness[k] = glm::length(Vec3(toBoard * t.model[1])) * t.size.y;
    }
    const auto middle = thickness.begin() + static_cast<std::ptrdiff_t>(thickness.size() / 2);
    std::nth_element(thickness.begin(), middle, thickness.end());
    const float layer = *middle;
    std::vector<float> height(members.size());
    float nearest = -1e30f;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const TileShading::Tile& t = tiles[members[k]];
        const Vec3 position = Vec3(t.model[3]);
        const Vec3 toEye = eye - position;
        const float facing = glm::length(toEye) > 1e-12f ? glm::dot(axis, glm::normalize(toEye)) : 0.0f;
        // Seen edge-on (mid-turn) the layers have no order; the fade goes with it.
        const float along = (toBoard * t.model[3]).y;
        height[k] = layer > 1e-6f ? along * (facing < 0 ? -1.0f : 1.0f) / layer : 0.0f;
        shades[members[k]].layersBelow = std::abs(facing);
        nearest = std::max(nearest, height[k]);
    }
    for (std::size_t k = 0; k < members.size(); ++k) shades[members[k]].layersBelow *= nearest - height[k];
}

// Which tiles of one board lie over and under each tile's faces.
void shadeShadows(const std::vector<TileShading::Tile>& tiles, const std::vector<std::size_t>& members,
                  std::vector<TileShading::Shade>& shades) {
    std::vector<Candidate> above, below;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const TileShading::Tile& a = tiles[members[k]];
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
            if (std::abs(up - 1.0f) < 0.3f)
                above.push_back({distance, Vec2(across.x, -across.y)});
            else if (std::abs(up + 1.0f) < 0.3f)
                below.push_back({distance, Vec2(-across.x, -across.y)});
        }
        keepNearest(above, shades[members[k]].top);
        keepNearest(below, shades[members[k]].bottom);
    }
}

// Far below anything a picture shows: a board whose tiles moved less keeps its shadows.
constexpr float kSamePlace = 1e-4f;

bool samePlaces(const std::vector<Mat4>& a, const std::vector<Mat4>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                // Written so that a NaN (a tile scaled to nothing) is never the same.
                if (!(std::abs(a[i][c][r] - b[i][c][r]) <= kSamePlace)) return false;
    return true;
}

} // namespace

std::vector<TileShading::Shade> TileShading::compute(const std::vector<Tile>& tiles, Vec3 eye) {
    std::vector<Shade> shades(tiles.size());
    for (const auto& [group, members] : groupsOf(tiles)) {
        shadeLayers(tiles, members, eye, shades);
        shadeShadows(tiles, members, shades);
    }
    return shades;
}

const std::vector<TileShading::Shade>& TileShading::shade(const std::vector<Tile>& tiles, Vec3 eye) {
    shades_.assign(tiles.size(), Shade{});
    for (auto& [group, board] : boards_) board.seen = false;
    for (const auto& [group, members] : groupsOf(tiles)) {
        shadeLayers(tiles, members, eye, shades_);
        Board& board = boards_[group];
        board.seen = true;
        // Places on the board: the board turned or moved whole keeps them.
        const Mat4 toBoard = glm::inverse(tiles[members.front()].board);
        std::vector<Mat4> placements;
        std::vector<Vec3> sizes;
        placements.reserve(members.size());
        sizes.reserve(members.size());
        for (std::size_t i : members) {
            placements.push_back(toBoard * tiles[i].model);
            sizes.push_back(tiles[i].size);
        }
        if (!samePlaces(placements, board.placements) || sizes != board.sizes) {
            shadeShadows(tiles, members, shades_);
            board.placements = std::move(placements);
            board.sizes = std::move(sizes);
            board.shades.clear();
            for (std::size_t i : members) board.shades.push_back(shades_[i]);
        }
        for (std::size_t k = 0; k < members.size(); ++k) {
            shades_[members[k]].top = board.shades[k].top;
            shades_[members[k]].bottom = board.shades[k].bottom;
        }
    }
    std::erase_if(boards_, [](const auto& entry) { return !entry.second.seen; });
    return shades_;
}

} // namespace scene
