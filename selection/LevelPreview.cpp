/*
 * Turns a layout file into a small static model of tiles hanging under one root object. The
 * constructor makes the root, readLayout loads the board, and build then places the tiles, moves
 * the root to the container and sizes and turns it. The optional board carries the state between
 * these calls: without it build still positions the root but adds no tiles, so readLayout has to
 * come first.
 */
#include "selection/LevelPreview.h"

#include "board/FaceDeal.h"
#include "board/LayoutFile.h"
#include "play/TilePlacer.h"

namespace {

const scene::Vec3 kSingleAngles{-70.0f, 20.0f, 0.0f};
const scene::Vec3 kDualAngles{-90.0f, 0.0f, 0.0f};

// The entry's size factor; 1 (with a log line) when the catalogue has no such entry.
float sizeFactor(const std::optional<levels::MahjongLevels::List>& entries, int number) {
    if (!entries || number < 0 || number >= static_cast<int>(entries->size())) {
        scene::log("Preview: no catalogue entry " + std::to_string(number) + "; shown at size factor 1");
        return 1.0f;
    }
    return (*entries)[static_cast<std::size_t>(number)].size;
}

} // namespace

LevelPreview::LevelPreview(scene::Engine& engine, scene::GameObject* container,
                           const levels::MahjongLevels* catalogue)
    : engine_(&engine), target_(container), catalogue_(catalogue) {
    root_ = &engine.tree().createObject(kRootName);
}

bool LevelPreview::readLayout(const std::string& fileName) {
    const std::string path = "Levels/" + fileName;
    auto layout = LayoutFile::load(path, engine_->resources().text(path), LayoutFile::Tiles::Even);
    if (!layout) {
        scene::log("Preview " + path + ": " + layout.message() + "; the preview stays empty");
        board_.reset();
        return false;
    }
    board_.emplace(std::move(*layout));
    // One null slot per tile, indexed by tile number; the slots stay null if the templates cannot
    // be loaded later.
    tiles_.assign(static_cast<std::size_t>(board_->tileCount()), nullptr);
    return true;
}

void LevelPreview::build(int levelNumber, GameSettings::Mode mode) {
    // Hidden while it is built, so that a half-built preview is never drawn.
    root_->setActive(false);
    if (board_) placeTiles();
    moveIntoContainer(levelNumber, mode);
    root_->setActive(true);
}

void LevelPreview::placeTiles() {
    std::string missing;
    const auto templates = TilePlacer::loadTemplates(*engine_, missing);
    if (!templates) {
        scene::log("Preview " + board_->layout().name + ": no tile template " + missing +
                   "; the preview stays empty");
        return;
    }
    // The preview draws from the double-sided range in both modes, and logs nothing while drawing.
    scene::Random& random = engine_->random();
    // The faces come out pair by pair, so they are shuffled before they are matched to the cells.
    std::vector<int> faces = FaceDeal::pairs(
        board_->tileCount(), false, [&random](int lo, int hi) { return random.range(lo, hi); }, [](int) {});
    shuffleFaces(faces, random);
    TilePlacer::place(board_->geometry(), board_->layout().layerShift, board_->layout().cells, faces,
                      *templates, root_, tiles_);
}

void LevelPreview::moveIntoContainer(int levelNumber, GameSettings::Mode mode) {
    if (target_) {
        // On the first build the root has no parent yet, so the container's world position can be
        // set as its local one before it is attached.
        root_->transform().setLocalPosition(target_->transform().position());
        root_->setParent(target_, true);
    }
    // The factor is multiplied by kPreviewScale: a missing catalogue gives 1, so the root is
    // scaled to 1 * 0.7 = 0.7 on all three axes.
    size_ = catalogue_ ? sizeFactor(catalogue_->listOf(mode), levelNumber) : 1.0f;
    const float s = size_ * kPreviewScale;
    root_->transform().setLocalScale({s, s, s});
    root_->transform().setEulerAngles(mode == GameSettings::Mode::SingleSided ? kSingleAngles : kDualAngles);
}

std::array<float, 2> LevelPreview::shiftOf(int shiftType) const {
    // Without a board the shift comes from a default-constructed geometry, so callers get an
    // answer even after a failed readLayout.
    return board_ ? board_->geometry().calcShift(shiftType) : BoardGeometry{}.calcShift(shiftType);
}

void LevelPreview::shuffleFaces(std::vector<int>& faces, scene::Random& random) {
    // Sattolo's shuffle makes one single cycle of the positions, so with two or more faces no
    // element stays at its own index.
    FaceDeal::sattolo(faces, [&random](int lo, int hi) { return random.range(lo, hi); });
}

void LevelPreview::logMeasurements() const {
    if (board_)
        TilePlacer::logMeasurements(board_->geometry(), board_->layout().maxLayerZ,
                                    board_->layout().maxLayerX);
    else
        TilePlacer::logMeasurements(BoardGeometry{}, 0, 0);
}
