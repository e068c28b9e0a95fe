/*
 * Holds the steps that programs share to bring up a run, from seeding the engine to playing a
 * script. The session has to be opened before the first scene is loaded, because opening it
 * registers the components that scenes are built from. Nothing here ends the process: failures go
 * to stderr and come back as false or a non-zero status, or, for the log, are only reported.
 */
#include "app/common/Session.h"

#include "app/GameComponents.h"
#include "scene/ComponentConfig.h"
#include "scene/ComponentRegistry.h"
#include "scene/Log.h"
#include "scene/Random.h"
#include "scene/ScriptRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace app {

void prepareRun(const CommonOptions& options, bool echoLog) {
    (void)options;
    scene::Log::setEcho(echoLog);
}

void prepareEngine(scene::Engine& engine, const CommonOptions& options) {
    // What counts is whether a seed was given, so --seed 0 is a seed like any other.
    if (options.seed)
        engine.random().seed(*options.seed);
    else
        engine.random().seedFromDevice();
}

std::unique_ptr<game::GameSession> openSession(scene::Engine& engine) {
    auto session = std::make_unique<game::GameSession>(engine.resources(), engine.device());
    registerGameComponents(engine.registry(), *session);
    return session;
}

void openLogFile(const std::string& dataFolder) {
    std::error_code ec;
    // The folder must exist before the log is opened in it; ec keeps a failure from throwing.
    std::filesystem::create_directories(dataFolder, ec);
    const std::string path = dataFolder + "/tessora.log";
    const auto opened = scene::Log::setFile(path);
    if (!opened) {
        std::fprintf(stderr, "tessora: cannot write the log file: %s\n", opened.message().c_str());
        return;
    }
    // Two copies of the game on one data folder append to one log; this line tells their sessions apart.
    scene::log("Session: process " + std::to_string(::getpid()) + " started");
}

bool startGame(scene::Engine& engine) {
    try {
        engine.loader().loadSceneNow(kFirstScene);
        return true;
    } catch (const scene::LoadError& e) {
        std::fprintf(stderr, "tessora: %s\n", e.what());
        return false;
    }
}

int runScriptFile(scene::Engine& engine, const std::string& path) {
    std::error_code ec;
    // On Linux a folder can be opened as an input stream and only reading it fails, so without
    // this test it could pass for an empty script.
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "tessora: the script '%s' is a folder, not a file\n", path.c_str());
        return 1;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "tessora: cannot read script '%s'\n", path.c_str());
        return 1;
    }
    scene::ScriptRunner runner(engine);
    const scene::ScriptResult result = runner.run(in);
    if (!result) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), result.message().c_str());
        return 1;
    }
    return 0;
}

} // namespace app
