#pragma once
// Tiles of the far side seen through the gaps of the side up are drawn hazed, so that they do not
// read as tiles to play: a tile is of the far side when it lies beyond the board's middle layer as
// seen from the side facing the eye and cannot be played from that side. A far tile that becomes
// playable (its cover removed) clears at the next census. The side is the one the board shows the
// eye, so during a turn the haze moves over as the board stands edge-on. Looks only: the rules
// and the taps are the model's. Only the double-sided mode has a far side.
#include "board/BoardCell.h"
#include "play/LevelModel.h"
#include "scene/Math.h"

class BoardView;

class FarSideHaze {
public:
    // Multiplies the tile's own colour: darker and a little cooler, like a layer seen through air.
    static constexpr scene::Vec4 kHaze{0.52f, 0.55f, 0.64f, 1.0f};
    static constexpr scene::Vec4 kClear{1.0f, 1.0f, 1.0f, 1.0f};

    // Whether the tile in `cell` is of the far side when `up` faces the eye.
    static bool far(const LevelModel& model, BoardCell cell, Side up);

    // Tints every tile of the board as the model stands now.
    void show(const LevelModel& model, const BoardView& view);
    // Tints again once the board has turned its other side to the eye; cheap when it has not.
    void follow(const LevelModel& model, const BoardView& view);
    // Whether the tile was drawn as of the far side at the last tint.
    bool hazed(const LevelModel& model, int number) const;

private:
    Side shown_ = Side::Front;
    bool known_ = false;
};
