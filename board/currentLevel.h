#pragma once
// The board model of the level being played: the layout read from its file, the tile objects of
// the last build, the freedom tests and the census of removable pairs.
#include "board/BoardGeometry.h"
#include "board/FreePair.h"
#include "board/Layout.h"
#include "board/LayoutError.h"
#include "board/Matrix.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace scene {
class Engine;
class GameObject;
class Random;
} // namespace scene

class FreedomRules;

class currentLevel {
public:
    // Builds its tiles in the engine's scene and deals from its random source.
    explicit currentLevel(scene::Engine& engine);

    float ySize, zSize, xSize;
    float ySpace, zSpace, xSpace;

    std::string LevelName;
    int LayerCount = 0;
    std::vector<int> LayerZ;
    std::vector<int> LayerX;
    std::vector<int> LayerShift;
    std::vector<Matrix> LevelMatrix; // LevelMatrix[layer][row][column]
    int MaxLayerZ = 0;
    int MaxLayerX = 0;
    int blocksCount = 0;
    float LevelSizeY = 0.0f, LevelSizeZ = 0.0f, LevelSizeX = 0.0f;

    scene::GameObject* LevelContainer = nullptr;
    std::string currentSide = "front";
    std::vector<scene::GameObject*> blocksOnLevel;
    float localSize = 1.0f;
    // The mode and the chosen level's file name ("d7"), as the session had them when the level started.
    bool singleSided = false;
    std::optional<std::string> layoutFileName;

    std::vector<FreePair> FreeBlocks;
    int availableBlocksCount = 0;

    // Reads the layout of `layoutFileName`. Throws LayoutError (after a log
    // line) when the file is missing or malformed; the fields are then left as they were.
    void readLevelFromAssets();
    // Fills the fields from layout data already read (the tool, tests).
    void setLayout(const Layout& layout);
    // Deals faces and creates one tile per occupied cell under "pyramid". Throws LayoutError with
    // OddTileCount, creating nothing, when the tiles cannot be dealt in pairs.
    void buildLevel();
    // The two halves of buildLevel: the faces of one deal (throws as buildLevel does), then the tiles.
    std::vector<int> dealFaces();
    void placeTiles(const std::vector<int>& faces);
    // Without any tile object: the tiles free on a side the mode plays, and the census of a deal.
    int freeTileCount() const;
    int freePairCount(const std::vector<int>& faces) const;
    std::array<float, 2> calcShift(int ShiftType) const;
    static void RandomizeArray(std::vector<int>& arr, scene::Random& random);
    void removeBlock(int x, int y, int z);
    // Puts a removed tile back: the cell is filled again and a tile of that face and number is made
    // under the board container into its slot of blocksOnLevel. Nullptr, changing nothing, when the
    // cell is occupied or outside the layout, the slot is taken, or the face has no template.
    scene::GameObject* restoreBlock(int x, int y, int z, int face, int number);
    void clearBlocksOnScene();
    void levelPositionDebug() const;

    bool blockExist(int x, int y, int z) const;
    bool checkSideRemovePossibility(int x, int y, int z) const;
    bool checkRemoveFromFront(int x, int y, int z) const;
    bool checkRemoveFromBack(int x, int y, int z) const;
    bool checkRemovePossibility(int x, int y, int z) const;

    int countFreePair();

    // Board-space position of a tile, as buildLevel places it.
    struct Position {
        float x, y, z;
    };
    Position tilePosition(int layer, int row, int column) const;
    // The tile name "y_L_z_R_x_C_F_N".
    static std::string tileName(int layer, int row, int column, int face, int number);
    struct NameParts {
        int layer, row, column, face, number;
    };
    static std::optional<NameParts> parseTileName(std::string_view name);

private:
    scene::Engine* engine_;
    template <class OnFree> void forEachFreeCell(OnFree&& onFree) const;
    FreedomRules rules() const;
    BoardGeometry geometry() const;
    std::optional<std::string> levelFile;
};
