/*
 * Tints the board's tiles by a rule worked out from the model and from the way the container
 * faces. show() remembers the side it tinted for, and follow() calls it again only when the facing
 * no longer matches, so a change of the model alone needs a call to show().
 */
#include "play/FarSideHaze.h"

#include "play/BoardView.h"
#include "play/SideBadge.h"
#include "scene/Api.h"

namespace {

Side facingSide(const BoardView& view) {
    const scene::GameObject* board = view.container();
    return !board || SideBadge::facing(*board) >= 0.0f ? Side::Front : Side::Back;
}

} // namespace

bool FarSideHaze::far(const LevelModel& model, BoardCell cell, Side up) {
    if (model.mode() != PlayMode::DoubleSided) return false;
    const Board& board = model.board();
    // Halves keep the test the same from both sides: with 4 layers the middle is 1.5, so layers 0
    // and 1 lie beyond it from the front, while with 3 layers the middle layer is beyond from
    // neither side.
    const float middle = static_cast<float>(board.layout().layerCount - 1) * 0.5f;
    const float layer = static_cast<float>(cell.layer);
    const bool beyond = up == Side::Front ? layer < middle : layer > middle;
    return beyond && !board.playable(cell, up, PlayMode::DoubleSided);
}

void FarSideHaze::show(const LevelModel& model, const BoardView& view) {
    shown_ = facingSide(view);
    known_ = true;
    const auto& tiles = view.tiles();
    for (std::size_t n = 0; n < tiles.size() && n < model.tiles().size(); ++n) {
        scene::GameObject* tile = tiles[n];
        auto* look = tile ? tile->getComponent<scene::MeshRenderer>() : nullptr;
        if (!look) continue;
        const scene::Vec4 tint = far(model, model.tiles()[n].cell, shown_) ? kHaze : kClear;
        // Only a change is set: an unchanged colour must not count as a change to draw.
        if (look->material.color != tint) look->setColor(tint);
    }
}

void FarSideHaze::follow(const LevelModel& model, const BoardView& view) {
    if (!known_ || facingSide(view) != shown_) show(model, view);
}

bool FarSideHaze::hazed(const LevelModel& model, int number) const {
    if (!known_ || number < 0 || number >= static_cast<int>(model.tiles().size())) return false;
    return far(model, model.tiles()[static_cast<std::size_t>(number)].cell, shown_);
}
