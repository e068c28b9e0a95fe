#pragma once
// What the game binary, the tool and the tests do to start a run of the game on some platform.
#include "app/common/Options.h"
#include "scene/Engine.h"

#include <string>

namespace app {

// Registers the game's components, seeds the random generator (from --seed or the device) and
// echoes the debug log when asked.
void prepareRun(const CommonOptions& options, bool echoLog);

// The debug log goes to tessora.log in the data folder, the previous session's kept as tessora.log.1
// (a line on stderr when it cannot).
void openLogFile(const std::string& dataFolder);

// The first scene of every run.
inline constexpr const char* kFirstScene = "splash";

// Loads the first scene; false (with a message on stderr) when it does not load.
bool startGame(scene::Engine& engine);

// Runs an automation script; prints the failure and returns 1 when a line fails or is never run (the
// game quit before it).
int runScriptFile(scene::Engine& engine, const std::string& path);

} // namespace app
