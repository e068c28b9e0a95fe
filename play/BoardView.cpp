/*
 * Keeps the scene's tile objects in step with the level model through one vector indexed by tile
 * number, where a null slot means the board holds no object for that tile. A build clears the
 * scene, fills the slots and sets the container. After that, take empties a slot for a removal and
 * restore fills it again for an undo, so restore does nothing until a build has found the
 * container. The marks are laid over whatever the slots hold at the time.
 */
#include "play/BoardView.h"

#include "play/FreeMark.h"
#include "play/TilePlacer.h"
#include "scene/Api.h"

#include <glm/gtc/quaternion.hpp>

// Goes by tag and not by the slots, so tiles already handed out by take are destroyed too.
void BoardView::clear() {
    for (scene::GameObject* block : engine_->tree().findAllWithTag(kTileTag)) engine_->tree().destroy(block);
    tiles_.clear();
}

bool BoardView::build(const LevelModel& model, float size) {
    // Runs before the checks below, so a build that returns false has already taken the old tiles
    // away.
    clear();
    scene::GameObject* container = engine_->tree().find(kContainerName);
    if (!container) {
        scene::log("Board: no scene object named pyramid");
        return false;
    }
    // A failed load leaves the optional empty, so the next build tries again.
    if (!templates_) {
        std::string missing;
        templates_ = TilePlacer::loadTemplates(*engine_, missing);
        if (!templates_) {
            scene::log("Board: no tile template " + missing);
            return false;
        }
    }
    const auto& templates = templates_;
    const Board& board = model.board();
    const auto& shifts = board.layout().layerShift;
    // Removed tiles get a slot as well, which stays null: the index has to equal the tile number.
    tiles_.assign(model.tiles().size(), nullptr);
    container_ = container;
    container_->transform().setLocalPosition({0.0f, 0.0f, 0.0f}); // centred on the turn's axis
    // By tile number, so that a level restored with removed tiles keeps its numbers.
    for (std::size_t n = 0; n < tiles_.size(); ++n) {
        const LevelModel::Tile& t = model.tiles()[n];
        // The face and the layer are used as indexes just below, so both ranges are checked first.
        if (!t.standing || t.face < 1 || t.face > TilePlacer::kFaces || t.cell.layer < 0 ||
            t.cell.layer >= static_cast<int>(shifts.size()))
            continue;
        tiles_[n] = TilePlacer::placeTile(board.geometry(), shifts[static_cast<std::size_t>(t.cell.layer)],
                                          t.cell, t.face, static_cast<int>(n),
                                          *(*templates)[static_cast<std::size_t>(t.face)], container_);
    }
    container_->transform().setLocalScale(scene::Vec3(size));
    // A board built on its back shows its back: turned by whatever holds it, or else by itself.
    scene::Transform& t = container_->transform();
    // Reads the world rotation, so a turn made by a parent counts. With no rotation the
    // container's up has y = 1 and half a turn about z brings it to -1; if a parent already turned
    // it over, y is negative and nothing is added.
    if (model.side() == Side::Back && (t.rotation() * scene::Vec3(0.0f, 1.0f, 0.0f)).y > 0.0f)
        t.setLocalRotation(glm::angleAxis(glm::pi<float>(), scene::Vec3(0.0f, 0.0f, 1.0f)) *
                           t.localRotation());
    return true;
}

scene::GameObject* BoardView::tile(int number) const {
    if (number < 0 || number >= static_cast<int>(tiles_.size())) return nullptr;
    return tiles_[static_cast<std::size_t>(number)];
}

// The object itself is not destroyed: the caller gets it, and the null slot lets restore fill that
// number later.
scene::GameObject* BoardView::take(int number) {
    scene::GameObject* object = tile(number);
    if (object) tiles_[static_cast<std::size_t>(number)] = nullptr;
    return object;
}

scene::GameObject* BoardView::restore(const LevelModel& model, int number) {
    if (!container_ || number < 0 || number >= static_cast<int>(model.tiles().size())) return nullptr;
    // The number was checked against the model, but the slots can be fewer, as after clear.
    if (static_cast<std::size_t>(number) >= tiles_.size()) tiles_.resize(model.tiles().size(), nullptr);
    if (tiles_[static_cast<std::size_t>(number)]) return nullptr;
    const LevelModel::Tile& t = model.tiles()[static_cast<std::size_t>(number)];
    if (t.face < 1 || t.face > TilePlacer::kFaces) return nullptr;
    const scene::Template* tmpl = engine_->loader().loadTemplate("blocks/" + std::to_string(t.face));
    if (!tmpl) return nullptr;
    const auto& shifts = model.board().layout().layerShift;
    if (t.cell.layer < 0 || t.cell.layer >= static_cast<int>(shifts.size())) return nullptr;
    scene::GameObject* object =
        TilePlacer::placeTile(model.board().geometry(), shifts[static_cast<std::size_t>(t.cell.layer)],
                              t.cell, t.face, number, *tmpl, container_);
    tiles_[static_cast<std::size_t>(number)] = object;
    return object;
}

void BoardView::showMarks(const LevelModel& model) {
    constexpr unsigned char kFront = 1, kBack = 2;
    marked_.assign(tiles_.size(), 0);
    for (const LevelModel::FreeTile& f : model.census().free)
        if (static_cast<std::size_t>(f.number) < marked_.size())
            marked_[static_cast<std::size_t>(f.number)] = (f.front ? kFront : 0) | (f.back ? kBack : 0);
    // Without the template no new mark is shown, yet stale ones are still taken off, and the next
    // call tries the load again.
    if (!mark_) mark_ = engine_->loader().loadTemplate(kMarkTemplate);
    const scene::Template* mark = mark_;
    for (std::size_t n = 0; n < tiles_.size(); ++n) {
        scene::GameObject* tile = tiles_[n];
        if (!tile || tile->dying()) continue;
        if (marked_[n] == 0) {
            // A tile put back by an undo can cover one that was free before.
            if (FreeMark* stale = FreeMark::of(*tile)) engine_->tree().destroy(&stale->gameObject());
            continue;
        }
        if (mark) FreeMark::show(*tile, *mark, (marked_[n] & kFront) != 0, (marked_[n] & kBack) != 0);
    }
}

void BoardView::logMeasurements(const Board& board) {
    TilePlacer::logMeasurements(board.geometry(), board.layout().maxLayerZ, board.layout().maxLayerX);
}
