#pragma once
// What the game binary, the tool and the tests do to start a run of the game on some platform.
#include "app/common/Options.h"
#include "scene/Engine.h"

#include "session/GameSession.h"
#include "session/Screen.h"

#include <memory>
#include <string>

namespace app {

// Echoes the debug log when asked.
void prepareRun(const CommonOptions& options, bool echoLog);

// Seeds the engine's random source (from --seed or the device).
void prepareEngine(scene::Engine& engine, const CommonOptions& options);

// The game session of a run on this engine (its assets, its device's language and data folder),
// with the game's components registered in the engine's registry to be built with it (the one
// place a run registers them). The engine outlives it, and scenes are loaded only while it lives.
std::unique_ptr<game::GameSession> openSession(scene::Engine& engine);

// The debug log goes to tessora.log in the data folder, the previous session's kept as tessora.log.1
// (a line on stderr when it cannot).
void openLogFile(const std::string& dataFolder);

// The first scene of every run.
inline constexpr const char* kFirstScene = game::sceneOf(game::Screen::Splash);

// Loads the first scene; false (with a message on stderr) when it does not load.
bool startGame(scene::Engine& engine);

// Runs an automation script; prints the failure and returns 1 when a line fails or is never run (the
// game quit before it).
int runScriptFile(scene::Engine& engine, const std::string& path);

} // namespace app
