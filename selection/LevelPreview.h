#pragma once
// A small static model of one level inside a container: the level's real tiles, placed as in a
// running game, with their own random faces, scaled to 0.7 of the level's size factor and turned
// to a fixed angle by mode. A plain object: it builds the preview and is dropped; the scene
// objects it made stay with the container.
//
// Every call returns. A layout that is missing, malformed or has an odd tile count, or a missing
// tile template, leaves the preview empty (its root is still placed in the container) and writes
// one log line naming the file and the reason.
#include "board/Board.h"
#include "scene/Api.h"
#include "state/MahjongLevels.h"
#include "state/PlayerChoices.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class LevelPreview {
public:
    static constexpr const char* kRootName = "LevelContainer";
    static constexpr float kPreviewScale = 0.7f;
    static constexpr int kPreviewFaces = 38; // in both modes

    // Builds the preview in the engine's scene, under `container` when there is one, drawing from the
    // engine's random source. The sizes come from `catalogue` (the session's; it outlives the
    // preview, and may be null).
    LevelPreview(scene::Engine& engine, scene::GameObject* container, const levels::MahjongLevels* catalogue);

    // `fileName` as the catalogue holds it ("d7"). False, with a log line, when the layout cannot
    // be used; the preview then stays empty.
    bool readLayout(const std::string& fileName);
    // Entry `levelNumber` of the mode's catalogue list; the mode also gives the preview's angle.
    void build(int levelNumber, GameSettings::Mode mode);
    std::array<float, 2> shiftOf(int shiftType) const;
    // The faces' shuffle, drawn from `random`.
    static void shuffleFaces(std::vector<int>& faces, scene::Random& random);
    void logMeasurements() const;

    scene::GameObject* root() const { return root_; }
    // By tile number.
    const std::vector<scene::GameObject*>& tiles() const { return tiles_; }
    // The level's size factor, once built.
    float size() const { return size_; }

private:
    void placeTiles();
    void moveIntoContainer(int levelNumber, GameSettings::Mode mode);

    scene::Engine* engine_;
    scene::GameObject* root_ = nullptr;
    scene::GameObject* target_ = nullptr;
    const levels::MahjongLevels* catalogue_ = nullptr;
    std::optional<Board> board_;
    std::vector<scene::GameObject*> tiles_;
    float size_ = 0.0f;
};
