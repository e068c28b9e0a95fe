#pragma once
// A player for the level scene: it looks at the scene (tile names, positions, the pyramid's turn)
// and acts only through the screen, with taps and swipes, the way a person would. It never moves
// tiles through the board model. Every input it makes is also written as an automation script.
#include "scene/Driver.h"
#include "scene/Engine.h"

#include <cstdint>
#include <set>
#include <string>

namespace app {

// Points the shared game state at one level: a fresh catalogue probed from the engine's assets,
// the mode, the level's number and file, and a settings editor. False with `error` set when the
// catalogue has no level of that file name.
bool selectLevel(scene::Engine& engine, const std::string& fileName, bool singleSided, std::string& error);

struct BotOptions {
    // Ask the help button for every pair instead of choosing pairs itself.
    bool useHints = false;
    // Game time after which the bot gives up (a stuck scene, not a hard level).
    double timeLimit = 3600.0;
};

struct BotResult {
    std::string result; // "win", "lose" or "stuck"
    int pairs = 0;
    int hints = 0;
    int shuffles = 0;
    int turns = 0;
    int undos = 0; // the bot never undoes; a replayed script may
    unsigned long long frames = 0;
    double seconds = 0.0;
    std::string script; // the inputs made, as an automation script
    std::string json() const;
};

class LevelBot {
public:
    LevelBot(scene::Engine& engine, BotOptions options = {});
    // Plays the level scene that the engine has loaded until a result dialog shows.
    BotResult play();

private:
    struct Tile;

    void frames(int count);
    void tapAt(scene::Vec2 point);
    void swipe(const std::string& direction);
    void tap(const std::string& objectName);
    bool settle();
    bool decided() const;
    bool onBack() const;
    std::vector<Tile> liveTiles() const;
    bool tapTile(const Tile& tile);
    bool turnTo(bool back);
    bool playPair(const Tile& a, const Tile& b);
    bool playHint();

    scene::Engine& engine_;
    scene::Driver driver_;
    BotOptions options_;
    BotResult out_;
    std::set<std::uint64_t> unreachable_; // tiles whose face no tap reaches
    int pendingFrames_ = 0;
    unsigned long long startFrame_ = 0;
};

} // namespace app
