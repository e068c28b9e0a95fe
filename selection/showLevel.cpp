#include "selection/showLevel.h"

#include "board/BoardGeometry.h"
#include "board/FaceDeal.h"
#include "board/LayoutError.h"
#include "board/LayoutFile.h"
#include "board/currentLevel.h"
#include "state/CurrentState.h"

#include <sstream>

namespace {

using GameSettings::CurrentState;

const scene::Vec3 kSingleAngles{-70.0f, 20.0f, 0.0f};
const scene::Vec3 kDualAngles{-90.0f, 0.0f, 0.0f};

int draw(int lo, int hi) {
    return scene::randomRange(lo, hi);
}

// The entry's size factor; 1 (with a log line) when the catalogue has no such entry.
template <class Entry> float sizeFactor(const std::optional<std::vector<Entry>>& entries, int number) {
    if (!entries || number < 0 || number >= static_cast<int>(entries->size())) {
        scene::log("Preview: no catalogue entry " + std::to_string(number) + "; shown at size factor 1");
        return 1.0f;
    }
    return (*entries)[static_cast<std::size_t>(number)].size;
}

} // namespace

showLevel::showLevel(scene::GameObject* container)
    : ySize(BoardGeometry::kYSize), zSize(BoardGeometry::kZSize), xSize(BoardGeometry::kXSize),
      ySpace(BoardGeometry::kSpace), zSpace(BoardGeometry::kSpace), xSpace(BoardGeometry::kSpace) {
    LevelContainer = &scene::engine().createObject(kRootName);
    TargetContainer = container;
}

bool showLevel::readLevelFromAssets(const std::string& filename) {
    const std::string path = "Levels/" + filename;
    try {
        const auto text = scene::resources().text(path);
        if (!text)
            throw LayoutError(LayoutFault::MissingFile, -1, path);
        if (!LayoutFile::isText(*text))
            throw LayoutError(LayoutFault::NotText, -1, path);
        const Layout layout = LayoutFile::parse(*text);
        if (layout.tileCount % 2 != 0)
            throw LayoutError(LayoutFault::OddTileCount, -1, std::to_string(layout.tileCount) + " tiles");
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
        usable_ = false;
        return false;
    }
    BoardGeometry g{
        .ySize = ySize, .zSize = zSize, .xSize = xSize, .ySpace = ySpace, .zSpace = zSpace, .xSpace = xSpace};
    g.setExtents(LayerCount, MaxLayerZ, MaxLayerX);
    LevelSizeY = g.levelSizeY;
    LevelSizeZ = g.levelSizeZ;
    LevelSizeX = g.levelSizeX;
    blocksOnLevel.assign(static_cast<std::size_t>(blocksCount), nullptr);
    usable_ = true;
    return true;
}

void showLevel::buildLevel(int LevelNumber, const std::string& LevelType) {
    // Hidden while it is built, so that a half-built preview is never drawn.
    LevelContainer->setActive(false);
    if (usable_)
        placeTiles();
    moveIntoContainer(LevelNumber, LevelType);
    LevelContainer->setActive(true);
}

void showLevel::placeTiles() {
    std::array<const scene::Template*, kPreviewFaces + 1> templates{};
    for (int f = 1; f <= kPreviewFaces; ++f) {
        templates[static_cast<std::size_t>(f)] = scene::loadTemplate("blocks/" + std::to_string(f));
        if (!templates[static_cast<std::size_t>(f)]) {
            scene::log("Preview " + LevelName + ": no tile template blocks/" + std::to_string(f) +
                       "; the preview stays empty");
            return;
        }
    }
    // The preview draws from the double-sided range in both modes, and logs nothing while drawing.
    std::vector<int> faces = FaceDeal::pairs(blocksCount, false, draw, [](int) {});
    RandomizeArray(faces);

    BoardGeometry g{.ySize = ySize,
                    .zSize = zSize,
                    .xSize = xSize,
                    .ySpace = ySpace,
                    .zSpace = zSpace,
                    .xSpace = xSpace,
                    .levelSizeY = LevelSizeY,
                    .levelSizeZ = LevelSizeZ,
                    .levelSizeX = LevelSizeX};
    int index = 0;
    for (int y = 0; y < LayerCount; ++y) {
        const std::array<float, 2> shift = calcShift(LayerShift[static_cast<std::size_t>(y)]);
        const Matrix& cells = LevelMatrix[static_cast<std::size_t>(y)];
        for (int z = 0; z < cells.rows(); ++z)
            for (int x = 0; x < cells.columns(); ++x) {
                if (cells.at(z, x) != 1)
                    continue;
                const int face = faces[static_cast<std::size_t>(index)];
                const TilePosition p = g.position(y, z, x, shift);
                scene::GameObject* tile = scene::instantiate(*templates[static_cast<std::size_t>(face)],
                                                             {p.x, p.y, p.z}, scene::Vec3(0.0f));
                blocksOnLevel[static_cast<std::size_t>(index)] = tile;
                if (tile) {
                    tile->setParent(LevelContainer, true);
                    tile->setName(currentLevel::tileName(y, z, x, face, index));
                }
                ++index;
            }
    }
}

void showLevel::moveIntoContainer(int LevelNumber, const std::string& LevelType) {
    if (TargetContainer) {
        LevelContainer->transform().setLocalPosition(TargetContainer->transform().position());
        LevelContainer->setParent(TargetContainer, true);
    }
    const auto& catalogue = CurrentState::levels;
    if (LevelType == "dual")
        localSize = catalogue ? sizeFactor(catalogue->DualLevels, LevelNumber) : 1.0f;
    else if (LevelType == "single")
        localSize = catalogue ? sizeFactor(catalogue->SingleLevels, LevelNumber) : 1.0f;
    const float s = localSize * kPreviewScale;
    LevelContainer->transform().setLocalScale({s, s, s});
    LevelContainer->transform().setEulerAngles(CurrentState::gui_switcher2 ? kSingleAngles : kDualAngles);
}

std::array<float, 2> showLevel::calcShift(int ShiftType) const {
    BoardGeometry g{
        .ySize = ySize, .zSize = zSize, .xSize = xSize, .ySpace = ySpace, .zSpace = zSpace, .xSpace = xSpace};
    return g.calcShift(ShiftType);
}

void showLevel::RandomizeArray(std::vector<int>& arr) {
    FaceDeal::sattolo(arr, draw);
}

void showLevel::levelPositionDebug() const {
    auto line = [](const char* label, auto value) {
        std::ostringstream out;
        out << label << value;
        scene::log(out.str());
    };
    line("Level Size Y: ", LevelSizeY);
    line("Level Size Z: ", LevelSizeZ);
    line("Level Size X: ", LevelSizeX);
    line("Block Y Size: ", ySize);
    line("Block Z Size: ", zSize);
    line("Block X Size: ", xSize);
    line("Block Y Space: ", ySpace);
    line("Block Z Space: ", zSpace);
    line("Block X Space: ", xSpace);
    line("Max Layer Z: ", MaxLayerZ);
    line("Max Layer X: ", MaxLayerX);
}
