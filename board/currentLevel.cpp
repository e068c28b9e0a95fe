/*
 * Turns a parsed layout into a board of tile objects and works out which tiles can be taken and
 * how many pairs they form. A layout has to be set before faces are dealt, and dealing fixes the
 * tile count by which placing sizes its slots. LevelMatrix is the shared truth: the freedom tests
 * read it, and removing or restoring a tile changes it. A tile object is tied to its cell by the
 * coordinates in its name and to its slot in blocksOnLevel by its build number.
 */
#include "board/currentLevel.h"

#include "board/BoardGeometry.h"
#include "board/CompFreePair.h"
#include "board/FaceDeal.h"
#include "board/FreeMark.h"
#include "board/FreedomRules.h"
#include "board/LayoutFile.h"
#include "board/TilePlacer.h"
#include "scene/Api.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace {

// The messages in placeTiles spell this name out again, so a change here has to be made there too.
constexpr const char* kContainerName = "pyramid";
constexpr const char* kBlockTag = "block";
constexpr const char* kMarkTemplate = "blocks/mark";

// Returns the place after the last digit, where the next piece of text goes.
char* appendInt(char* out, char* end, int value) { return std::to_chars(out, end, value).ptr; }

// Takes a leading integer off the front of `rest`. A minus sign is accepted, a plus sign or
// leading space is not, and a number too large for an int fails. On failure `rest` is unchanged.
bool nextInt(std::string_view& rest, int& value) {
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || ptr == rest.data()) return false;
    rest.remove_prefix(static_cast<std::size_t>(ptr - rest.data()));
    return true;
}

bool skip(std::string_view& rest, std::string_view literal) {
    if (!rest.starts_with(literal)) return false;
    rest.remove_prefix(literal.size());
    return true;
}


} // namespace

currentLevel::currentLevel(scene::Engine& engine)
    : ySize(BoardGeometry::kYSize), zSize(BoardGeometry::kZSize), xSize(BoardGeometry::kXSize),
      ySpace(BoardGeometry::kSpace), zSpace(BoardGeometry::kSpace), xSpace(BoardGeometry::kSpace), engine_(&engine) {}

// Built from the fields as they stand at the call, so a test made after removeBlock sees the
// emptied cell.
FreedomRules currentLevel::rules() const { return FreedomRules(LayerZ, LayerX, LayerShift, LevelMatrix); }

void currentLevel::readLevelFromAssets() {
    const auto& file = layoutFileName;
    const std::string path = "Levels/" + file.value_or("");
    try {
        const auto text = file ? engine_->resources().text(path) : std::nullopt;
        if (!text) throw LayoutError(LayoutFault::MissingFile, -1, path);
        if (!LayoutFile::isText(*text)) throw LayoutError(LayoutFault::NotText, -1, path);
        // Parsing into a local first is what keeps the old board intact on failure: no field is
        // assigned until the whole text has been accepted.
        const Layout layout = LayoutFile::parse(*text);
        levelFile = *text;
        setLayout(layout);
    } catch (const LayoutError& e) {
        scene::log("Layout " + path + ": " + e.what());
        throw;
    }
}

// Replaces the model only. The tile objects, their slots and the last census stay as they were
// until the board is cleared, built or counted again.
void currentLevel::setLayout(const Layout& layout) {
    LevelName = layout.name;
    LayerCount = layout.layerCount;
    LayerZ = layout.layerZ;
    LayerX = layout.layerX;
    LayerShift = layout.layerShift;
    LevelMatrix = layout.cells;
    MaxLayerZ = layout.maxLayerZ;
    MaxLayerX = layout.maxLayerX;
    blocksCount = layout.tileCount;
    // Uses this object's own tile sizes and spaces, so a change to them takes effect on the level
    // extents only when a layout is set again.
    BoardGeometry g{.ySize = ySize, .zSize = zSize, .xSize = xSize, .ySpace = ySpace, .zSpace = zSpace, .xSpace = xSpace};
    g.setExtents(LayerCount, MaxLayerZ, MaxLayerX);
    LevelSizeY = g.levelSizeY;
    LevelSizeZ = g.levelSizeZ;
    LevelSizeX = g.levelSizeX;
}

std::array<float, 2> currentLevel::calcShift(int ShiftType) const {
    return geometry().calcShift(ShiftType);
}

BoardGeometry currentLevel::geometry() const { return BoardGeometry::of(*this); }

currentLevel::Position currentLevel::tilePosition(int layer, int row, int column) const {
    const BoardGeometry g = geometry();
    // A layer outside the layout gets shift type 4 instead of reading past the end of LayerShift.
    const int shift = layer >= 0 && layer < static_cast<int>(LayerShift.size()) ? LayerShift[static_cast<std::size_t>(layer)] : 4;
    const TilePosition p = g.position(layer, row, column, g.calcShift(shift));
    return {p.x, p.y, p.z};
}

// Layer 2, row 3, column 5, face 7, number 41 gives "y_2_z_3_x_5_7_41". Five ints of at most 11
// characters and 10 separator characters make 65, which fits the buffer; a longer format must keep
// within it. parseTileName reads exactly this form, so the two change together.
std::string currentLevel::tileName(int layer, int row, int column, int face, int number) {
    char buffer[96];
    char* const end = buffer + sizeof buffer;
    char* out = buffer;
    *out++ = 'y';
    *out++ = '_';
    out = appendInt(out, end, layer);
    for (char c : {'_', 'z', '_'}) *out++ = c;
    out = appendInt(out, end, row);
    for (char c : {'_', 'x', '_'}) *out++ = c;
    out = appendInt(out, end, column);
    *out++ = '_';
    out = appendInt(out, end, face);
    *out++ = '_';
    out = appendInt(out, end, number);
    return std::string(buffer, out);
}

// The whole name must match: text left over after the number, as in "y_2_z_3_x_5_7_41b", gives
// nullopt just as a missing part does.
std::optional<currentLevel::NameParts> currentLevel::parseTileName(std::string_view name) {
    NameParts p{};
    if (!skip(name, "y_") || !nextInt(name, p.layer) || !skip(name, "_z_") || !nextInt(name, p.row) ||
        !skip(name, "_x_") || !nextInt(name, p.column) || !skip(name, "_") || !nextInt(name, p.face) ||
        !skip(name, "_") || !nextInt(name, p.number) || !name.empty())
        return std::nullopt;
    return p;
}

void currentLevel::RandomizeArray(std::vector<int>& arr, scene::Random& random) {
    FaceDeal::sattolo(arr, [&random](int lo, int hi) { return random.range(lo, hi); });
}

// Entry n of the result is the face of tile n in build order. The pairs and the shuffle draw from
// the same random source, one after the other, so swapping or adding draws changes the deal that a
// given random state produces.
std::vector<int> currentLevel::dealFaces() {
    int tiles = 0;
    for (const Matrix& m : LevelMatrix)
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.columns(); ++c) tiles += m.at(r, c) == 1 ? 1 : 0;
    // Tested before blocksCount is written, so a refused deal leaves the count alone.
    if (tiles % 2 != 0) {
        scene::log("Board " + LevelName + ": " + std::to_string(tiles) + " tiles cannot be dealt in pairs");
        throw LayoutError(LayoutFault::OddTileCount, -1, std::to_string(tiles) + " tiles");
    }
    // The cells are the truth; the counter follows them should the two ever disagree.
    blocksCount = tiles;
    std::vector<int> faces = FaceDeal::pairs(
        blocksCount, singleSided, [this](int lo, int hi) { return engine_->random().range(lo, hi); },
        [](int face) {
            // "Stat: " fills the first six characters, so the digits start at offset 6; the 18
            // left are ample for an int.
            char line[24] = "Stat: ";
            char* end = std::to_chars(line + 6, line + sizeof line, face).ptr;
            scene::logDebug(std::string_view(line, static_cast<std::size_t>(end - line)));
        });
    RandomizeArray(faces, engine_->random());
    return faces;
}

// `faces` needs an entry for each cell holding 1, and blocksCount must equal the number of those
// cells, because the slots are sized by it and filled by tile number. The container and all
// templates are looked up before anything changes, so a throw from these checks leaves the
// previous slots in place.
void currentLevel::placeTiles(const std::vector<int>& faces) {
    scene::GameObject* container = engine_->tree().find(kContainerName);
    if (!container) {
        scene::log("Board: no scene object named pyramid");
        throw std::runtime_error("no scene object named pyramid");
    }
    std::string missing;
    const auto templates = TilePlacer::loadTemplates(*engine_, missing);
    if (!templates) {
        scene::log("Board: no tile template " + missing);
        throw std::runtime_error("no tile template " + missing);
    }

    blocksOnLevel.assign(static_cast<std::size_t>(blocksCount), nullptr);
    LevelContainer = container;
    LevelContainer->transform().setPosition({0.0f, 0.0f, 0.0f});
    TilePlacer::place(geometry(), LayerShift, LevelMatrix, faces, *templates, LevelContainer, blocksOnLevel);
    LevelContainer->transform().setLocalScale(scene::Vec3(localSize));
    // A board built on its back shows its back: turned by whatever holds it, or else by itself.
    scene::Transform& t = LevelContainer->transform();
    // The test uses the world rotation, so a container already upside down is not turned again. An
    // upright one has its up vector at y = 1, and the half turn about z brings it to -1.
    if (currentSide == "back" && (t.rotation() * scene::Vec3(0.0f, 1.0f, 0.0f)).y > 0.0f)
        t.setLocalRotation(glm::angleAxis(glm::pi<float>(), scene::Vec3(0.0f, 0.0f, 1.0f)) * t.localRotation());
}

// Dealing comes first: it can refuse the board before the scene is touched, and it sets the count
// that placing relies on.
void currentLevel::buildLevel() { placeTiles(dealFaces()); }

// Calls `onFree` once for each free tile, even one free on both sides. The number advances for
// each cell holding 1, free or not, so it matches the placed tiles only while the board is full:
// after a removal, later cells count one lower.
template <class OnFree> void currentLevel::forEachFreeCell(OnFree&& onFree) const {
    const bool single = singleSided;
    const FreedomRules r = rules();
    int number = 0; // in the order TilePlacer numbers the tiles
    for (std::size_t l = 0; l < LevelMatrix.size(); ++l) {
        const Matrix& layer = LevelMatrix[l];
        const int y = static_cast<int>(l);
        for (int z = 0; z < layer.rows(); ++z)
            for (int x = 0; x < layer.columns(); ++x) {
                if (layer.at(z, x) != 1) continue;
                if (r.freeFromFront(x, y, z) || (!single && r.freeFromBack(x, y, z))) onFree(number);
                ++number;
            }
    }
}

int currentLevel::freeTileCount() const {
    int count = 0;
    forEachFreeCell([&](int) { ++count; });
    return count;
}

// `faces` is indexed by build number, so this suits a full board and a fresh deal. Numbers beyond
// its end are left out.
int currentLevel::freePairCount(const std::vector<int>& faces) const {
    std::vector<int> free;
    forEachFreeCell([&](int number) {
        if (static_cast<std::size_t>(number) < faces.size()) free.push_back(faces[static_cast<std::size_t>(number)]);
    });
    // As the census counts: faces in order, each two equal neighbours one pair.
    std::sort(free.begin(), free.end());
    int count = 0;
    for (std::size_t i = 1; i < free.size(); ++i)
        if (free[i] == free[i - 1]) {
            ++count;
            // Steps past the tile just paired so that it is not used twice: sorted faces 2, 2, 2,
            // 5, 5 give two pairs, with one 2 left over.
            ++i;
        }
    return count;
}

// Here x is the column, y the layer and z the row. Only the model changes: the tile object and its
// slot in blocksOnLevel are left to the caller, and a cell outside the layout is ignored.
void currentLevel::removeBlock(int x, int y, int z) {
    if (y < 0 || y >= static_cast<int>(LevelMatrix.size())) return;
    Matrix& cells = LevelMatrix[static_cast<std::size_t>(y)];
    if (!cells.contains(z, x)) return;
    // Only a cell that held a tile lowers the count, so a repeated removal cannot unbalance it.
    if (cells.at(z, x) == 1) --blocksCount;
    cells.at(z, x) = 0;
}

scene::GameObject* currentLevel::restoreBlock(int x, int y, int z, int face, int number) {
    if (y < 0 || y >= static_cast<int>(LevelMatrix.size()) || y >= static_cast<int>(LayerShift.size()) ||
        !LevelContainer)
        return nullptr;
    Matrix& cells = LevelMatrix[static_cast<std::size_t>(y)];
    if (!cells.contains(z, x) || cells.at(z, x) != 0) return nullptr;
    // removeBlock does not empty the slot, so a restore is refused until the old pointer has been
    // cleared.
    if (number < 0 || number >= static_cast<int>(blocksOnLevel.size()) || blocksOnLevel[static_cast<std::size_t>(number)])
        return nullptr;
    if (face < 1 || face > TilePlacer::kFaces) return nullptr;
    const scene::Template* tmpl = engine_->loader().loadTemplate("blocks/" + std::to_string(face));
    if (!tmpl) return nullptr;
    const int shift = LayerShift[static_cast<std::size_t>(y)];
    scene::GameObject* tile = TilePlacer::placeTile(geometry(), shift, y, z, x, face, number, *tmpl, LevelContainer);
    if (!tile) return nullptr;
    // Cell, count and slot change together, and only once the tile exists, so each earlier return
    // leaves the model as it was.
    cells.at(z, x) = 1;
    ++blocksCount;
    blocksOnLevel[static_cast<std::size_t>(number)] = tile;
    return tile;
}

// Goes by tag, so tagged objects without a slot are destroyed as well. LevelMatrix, blocksCount
// and FreeBlocks keep their contents.
void currentLevel::clearBlocksOnScene() {
    for (scene::GameObject* block : engine_->tree().findAllWithTag(kBlockTag)) engine_->tree().destroy(block);
    // A slot would outlive its object; empty it so that no later census reads it. One pass keeps a
    // rebuild linear in the tile count.
    for (scene::GameObject*& slot : blocksOnLevel)
        if (slot && slot->dying()) slot = nullptr;
}

void currentLevel::levelPositionDebug() const { TilePlacer::logMeasurements(geometry(), MaxLayerZ, MaxLayerX); }

bool currentLevel::blockExist(int x, int y, int z) const { return rules().blockExist(x, y, z); }
bool currentLevel::checkSideRemovePossibility(int x, int y, int z) const { return rules().sideFree(x, y, z); }
bool currentLevel::checkRemoveFromFront(int x, int y, int z) const { return rules().freeFromFront(x, y, z); }
bool currentLevel::checkRemoveFromBack(int x, int y, int z) const { return rules().freeFromBack(x, y, z); }
// Any value of currentSide other than "front" is tested as the back, and singleSided plays no part
// here.
bool currentLevel::checkRemovePossibility(int x, int y, int z) const {
    return currentSide == "front" ? checkRemoveFromFront(x, y, z) : checkRemoveFromBack(x, y, z);
}

// Rebuilds FreeBlocks from the live tile objects, updates their marks and returns the number of
// pairs. Each tile's cell comes from its name, while its freedom is read from LevelMatrix, so
// removals must reach the matrix before the count. A tile whose name does not parse is left out.
int currentLevel::countFreePair() {
    // Without this template the census still runs; no marks are shown.
    const scene::Template* mark = engine_->loader().loadTemplate(kMarkTemplate);
    FreeBlocks.clear();
    const bool single = singleSided;
    const FreedomRules r = rules();
    for (scene::GameObject* tile : blocksOnLevel) {
        if (!tile || tile->dying()) continue;
        const auto parts = parseTileName(tile->name());
        if (!parts) continue;
        const bool front = r.freeFromFront(parts->column, parts->layer, parts->row);
        const bool back = !single && r.freeFromBack(parts->column, parts->layer, parts->row);
        if (!front && !back) {
            // A tile put back by an undo can cover one that was free before.
            if (FreeMark* stale = FreeMark::of(*tile)) engine_->tree().destroy(&stale->gameObject());
            continue;
        }
        FreePair record;
        record.x = parts->column;
        record.y = parts->layer;
        record.z = parts->row;
        record.id = parts->face;
        record.number = parts->number;
        record.block = tile;
        FreeBlocks.push_back(std::move(record));
        if (mark) FreeMark::show(*tile, *mark, front, back);
    }
    availableBlocksCount = static_cast<int>(FreeBlocks.size());
    // The pairing below compares neighbours only, so it depends on this order putting equal ids
    // side by side.
    std::sort(FreeBlocks.begin(), FreeBlocks.end(), CompFreePair());
    if (FreeBlocks.size() < 2) return 0;
    int count = 0;
    for (std::size_t i = 1; i < FreeBlocks.size(); ++i) {
        if (FreeBlocks[i].id == FreeBlocks[i - 1].id) {
            // Both tiles of a pair are flagged, then the extra step moves past them: ids 3, 3, 3,
            // 8 give one pair, and the third 3 and the 8 are not flagged.
            FreeBlocks[i].free = true;
            FreeBlocks[i - 1].free = true;
            ++count;
            ++i;
        }
    }
    return count;
}
