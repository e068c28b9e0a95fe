#pragma once
// A player for the level scene: it looks at the scene (tile names, positions, the pyramid's turn)
// and acts only through the screen, with taps and swipes, the way a person would. It never moves
// tiles through the board model. Every input it makes is also written as an automation script.
#include "scene/Driver.h"
#include "scene/Engine.h"
#include "state/PlayerChoices.h"

#include <cstdint>
#include <set>
#include <string>

namespace game {
class GameSession;
}

namespace app {

// Points the session at one level: a fresh catalogue probed from the session's assets, the mode,
// and the level's number and file; the other choices as at the start of a run. False with `error`
// set when the catalogue has no level of that file name.
bool selectLevel(game::GameSession& session, const std::string& fileName, bool singleSided,
                 std::string& error);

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
    // Plays the level `session` has chosen.
    LevelBot(scene::Engine& engine, const game::GameSession& session, BotOptions options = {});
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
    const game::GameSession& session_;
    BotOptions options_;
    BotResult out_;
    std::set<std::uint64_t> unreachable_; // tiles whose face no tap reaches
    int pendingFrames_ = 0;
    unsigned long long startFrame_ = 0;
};

} // namespace app
