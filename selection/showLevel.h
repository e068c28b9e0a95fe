#pragma once
// A small static model of one level inside a container: the level's real tiles, placed as in a
// running game, with their own random faces, scaled to 0.7 of the level's size factor and turned
// to a fixed angle by mode. A plain object: it builds the preview and is dropped; the scene
// objects it made stay with the container.
//
// Every call returns. A layout that is missing, malformed or has an odd tile count, or a missing
// tile template, leaves the preview empty (its root is still placed in the container) and writes
// one log line naming the file and the reason.
#include "board/BoardGeometry.h"
#include "board/Matrix.h"
#include "scene/Api.h"
#include "state/MahjongLevels.h"
#include "state/PlayerChoices.h"

#include <array>
#include <string>
#include <vector>

class showLevel {
  public:
    static constexpr const char* kRootName = "LevelContainer";
    static constexpr float kPreviewScale = 0.7f;
    static constexpr int kPreviewFaces = 38; // in both modes

    // Builds the preview in the engine's scene, under `container` when there is one. The sizes come
    // from `catalogue` (the session's; it outlives the preview, and may be null).
    showLevel(scene::Engine& engine, scene::GameObject* container, const levels::MahjongLevels* catalogue);

    scene::GameObject* LevelContainer = nullptr;
    scene::GameObject* TargetContainer = nullptr;
    float LevelSizeY = 0.0f;
    float LevelSizeZ = 0.0f;
    float LevelSizeX = 0.0f;
    float ySize, zSize, xSize;
    float ySpace, zSpace, xSpace;
    int blocksCount = 0;
    std::string LevelName;
    int LayerCount = 0;
    std::vector<int> LayerShift;
    std::vector<int> LayerZ;
    std::vector<int> LayerX;
    int MaxLayerZ = 0;
    int MaxLayerX = 0;
    std::vector<Matrix> LevelMatrix;
    std::vector<scene::GameObject*> blocksOnLevel;
    float localSize = 0.0f;

    // `filename` as the catalogue holds it ("d7"). False, with a log line, when the layout cannot
    // be used; the preview then stays empty.
    bool readLevelFromAssets(const std::string& filename);
    // Entry `LevelNumber` of the mode's catalogue list; the mode also gives the preview's angle.
    void buildLevel(int LevelNumber, GameSettings::Mode mode);
    std::array<float, 2> calcShift(int ShiftType) const;
    static void RandomizeArray(std::vector<int>& arr, scene::Random& random);
    void levelPositionDebug() const;

  private:
    scene::Engine* engine_;
    BoardGeometry geometry() const;
    void placeTiles();
    void moveIntoContainer(int LevelNumber, GameSettings::Mode mode);
    const levels::MahjongLevels* catalogue_ = nullptr;
    bool usable_ = false;
};
