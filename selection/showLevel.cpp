/*
 * Builds a still model of a level from its layout file. readLevelFromAssets comes first: it checks
 * the layout, copies it into the members and sets usable_. buildLevel then places tiles from those
 * members if usable_ is set, and in either case moves, scales and turns the root object. The
 * measurements go through BoardGeometry, so calcShift and the tile placing work from the same
 * sizes.
 */
#include "selection/showLevel.h"

#include "board/BoardGeometry.h"
#include "board/FaceDeal.h"
#include "board/LayoutError.h"
#include "board/LayoutFile.h"
#include "board/TilePlacer.h"
#include "board/currentLevel.h"

namespace {

const scene::Vec3 kSingleAngles{-70.0f, 20.0f, 0.0f};
const scene::Vec3 kDualAngles{-90.0f, 0.0f, 0.0f};

// The entry's size factor; 1 (with a log line) when the catalogue has no such entry.
float sizeFactor(const std::optional<levels::MahjongLevels::List>& entries, int number) {
    // Valid numbers run from 0 to size - 1: with 12 entries, 11 is accepted and 12 falls back to
    // factor 1.
    if (!entries || number < 0 || number >= static_cast<int>(entries->size())) {
        scene::log("Preview: no catalogue entry " + std::to_string(number) + "; shown at size factor 1");
        return 1.0f;
    }
    return (*entries)[static_cast<std::size_t>(number)].size;
}

} // namespace

// The root is created here, before any layout is read, so buildLevel has an object to place even
// after a failed read. It joins the container only in moveIntoContainer.
showLevel::showLevel(scene::Engine& engine, scene::GameObject* container, const levels::MahjongLevels* catalogue)
    : ySize(BoardGeometry::kYSize), zSize(BoardGeometry::kZSize), xSize(BoardGeometry::kXSize),
      ySpace(BoardGeometry::kSpace), zSpace(BoardGeometry::kSpace), xSpace(BoardGeometry::kSpace), engine_(&engine) {
    LevelContainer = &engine.tree().createObject(kRootName);
    TargetContainer = container;
    catalogue_ = catalogue;
}

bool showLevel::readLevelFromAssets(const std::string& filename) {
    const std::string path = "Levels/" + filename;
    // The checks throw LayoutError themselves, so one catch gives every refused layout the same
    // kind of log line and result.
    try {
        const auto text = engine_->resources().text(path);
        if (!text)
            throw LayoutError(LayoutFault::MissingFile, -1, path);
        if (!LayoutFile::isText(*text))
            throw LayoutError(LayoutFault::NotText, -1, path);
        const Layout layout = LayoutFile::parse(*text);
        // Faces are dealt in pairs, so 36 tiles pass while 35 would leave one tile without a
        // partner.
        if (layout.tileCount % 2 != 0)
            throw LayoutError(LayoutFault::OddTileCount, -1, std::to_string(layout.tileCount) + " tiles");
        // The members are filled only after the checks have passed, so a refused layout does not
        // leave a mix of old and new values.
        LevelName = layout.name;
        LayerCount = layout.layerCount;
        LayerShift = layout.layerShift;
        LayerZ = layout.layerZ;
        LayerX = layout.layerX;
        MaxLayerZ = layout.maxLayerZ;
        MaxLayerX = layout.maxLayerX;
        LevelMatrix = layout.cells;
        blocksCount = layout.tileCount;
    } catch (const LayoutError& e) {
        scene::log("Preview " + path + ": " + e.what() + "; the preview stays empty");
        // Cleared explicitly, so that a failed read after a good one cannot build the earlier
        // layout.
        usable_ = false;
        return false;
    }
    // The extents must be set before the three level sizes are read back from g.
    BoardGeometry g{
        .ySize = ySize, .zSize = zSize, .xSize = xSize, .ySpace = ySpace, .zSpace = zSpace, .xSpace = xSpace};
    g.setExtents(LayerCount, MaxLayerZ, MaxLayerX);
    LevelSizeY = g.levelSizeY;
    LevelSizeZ = g.levelSizeZ;
    LevelSizeX = g.levelSizeX;
    // One empty slot for each tile; this also drops the pointers of an earlier read.
    blocksOnLevel.assign(static_cast<std::size_t>(blocksCount), nullptr);
    usable_ = true;
    return true;
}

void showLevel::buildLevel(int LevelNumber, GameSettings::Mode mode) {
    // Hidden while it is built, so that a half-built preview is never drawn.
    LevelContainer->setActive(false);
    if (usable_)
        placeTiles();
    // Comes after the tiles are placed, so on a first build they are laid out under a root not yet
    // scaled or turned.
    moveIntoContainer(LevelNumber, mode);
    LevelContainer->setActive(true);
}

void showLevel::placeTiles() {
    std::string missing;
    // Templates are loaded before faces are drawn, so a missing one ends the work without using up
    // random numbers.
    const auto templates = TilePlacer::loadTemplates(*engine_, missing);
    if (!templates) {
        scene::log("Preview " + LevelName + ": no tile template " + missing + "; the preview stays empty");
        return;
    }
    // The preview draws from the double-sided range in both modes, and logs nothing while drawing.
    scene::Random& random = engine_->random();
    std::vector<int> faces =
        FaceDeal::pairs(blocksCount, false, [&random](int lo, int hi) { return random.range(lo, hi); }, [](int) {});
    RandomizeArray(faces, random);

    TilePlacer::place(geometry(), LayerShift, LevelMatrix, faces, *templates, LevelContainer, blocksOnLevel);
}

void showLevel::moveIntoContainer(int LevelNumber, GameSettings::Mode mode) {
    if (TargetContainer) {
        // Set before the root gets its new parent; afterwards a local position would count from
        // the container.
        LevelContainer->transform().setLocalPosition(TargetContainer->transform().position());
        LevelContainer->setParent(TargetContainer, true);
    }
    // Without a catalogue the factor is 1 and nothing is logged, unlike a missing entry. A size of
    // 1.5 gives a scale of 1.5 * 0.7 = 1.05, and the fallback gives 0.7.
    localSize = catalogue_ ? sizeFactor(catalogue_->listOf(mode), LevelNumber) : 1.0f;
    const float s = localSize * kPreviewScale;
    LevelContainer->transform().setLocalScale({s, s, s});
    LevelContainer->transform().setEulerAngles(mode == GameSettings::Mode::SingleSided ? kSingleAngles : kDualAngles);
}

std::array<float, 2> showLevel::calcShift(int ShiftType) const { return geometry().calcShift(ShiftType); }

// Made afresh from the members on each call, so it follows the latest layout read.
BoardGeometry showLevel::geometry() const { return BoardGeometry::of(*this); }

// Reorders the vector in place; the lambda only adapts the engine's random source to the
// two-argument form FaceDeal takes.
void showLevel::RandomizeArray(std::vector<int>& arr, scene::Random& random) {
    FaceDeal::sattolo(arr, [&random](int lo, int hi) { return random.range(lo, hi); });
}

void showLevel::levelPositionDebug() const { TilePlacer::logMeasurements(geometry(), MaxLayerZ, MaxLayerX); }
