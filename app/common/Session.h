#pragma once
// What the game binary, the tool and the tests do to start a run of the game on some platform.
#include "app/common/Options.h"
#include "scene/Engine.h"

#include <string>

namespace app {

// Echoes the debug log when asked.
void prepareRun(const CommonOptions& options, bool echoLog);

// Readies an engine for the game: registers the game's components with it and seeds its random
// generator (from --seed or the device).
void prepareEngine(scene::Engine& engine, const CommonOptions& options);

// The debug log goes to tessora.log in the data folder (a line on stderr when it cannot).
void openLogFile(const std::string& dataFolder);

// The first scene of every run.
inline constexpr const char* kFirstScene = "splash";

// Loads the first scene; false (with a message on stderr) when it does not load.
bool startGame(scene::Engine& engine);

// Runs an automation script; prints the failure and returns 1 when an expectation fails.
int runScriptFile(scene::Engine& engine, const std::string& path);

} // namespace app
