#pragma once
// The board of the running level in the scene: one tile object per standing tile of the level
// model, under the board container "pyramid", found by tile number; the free marks the census
// asks for; and the board turned to the side up when it is built.
#include "board/BoardCell.h"
#include "play/LevelModel.h"
#include "play/TilePlacer.h"

#include <optional>

#include <string>
#include <vector>

namespace scene {
class Engine;
class GameObject;
} // namespace scene

class BoardView {
public:
    static constexpr const char* kContainerName = "pyramid";
    static constexpr const char* kTileTag = "block";
    static constexpr const char* kMarkTemplate = "blocks/mark";

    // The board in the engine's scene: its tiles are found, made and destroyed there.
    explicit BoardView(scene::Engine& engine) : engine_(&engine) {}

    // Destroys every tile of the scene (every object tagged "block"), then makes one per standing tile
    // of the model with its face and number, at the size given. False, with a log line and no tile
    // made, when the scene has no container or a face has no template.
    bool build(const LevelModel& model, float size);
    // Destroys every object tagged "block" and forgets the tiles.
    void clear();
    // The tile object of a tile number; nullptr once it is removed (or was never made).
    scene::GameObject* tile(int number) const;
    // The tile object, no longer the board's: it is being removed.
    scene::GameObject* take(int number);
    // Makes the object of a tile put back by an undo; nullptr when its slot is taken or its face has
    // no template.
    scene::GameObject* restore(const LevelModel& model, int number);
    // Free marks as the model's last census found the tiles: shown on the sides each tile is free,
    // taken off a tile that is no longer free.
    void showMarks(const LevelModel& model);

    scene::GameObject* container() const { return container_; }
    const std::vector<scene::GameObject*>& tiles() const { return tiles_; }
    // The eleven size lines of the debug log.
    static void logMeasurements(const Board& board);

private:
    scene::Engine* engine_;
    // Loaded once: the engine keeps its templates for as long as it runs.
    std::optional<TilePlacer::Templates> templates_;
    const scene::Template* mark_ = nullptr;
    scene::GameObject* container_ = nullptr;
    std::vector<scene::GameObject*> tiles_; // by tile number
    std::vector<unsigned char> marked_;     // by tile number: free sides of the last census
};
