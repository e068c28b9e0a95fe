#include "app/common/Session.h"

#include "app/GameComponents.h"
#include "scene/ComponentConfig.h"
#include "scene/Log.h"
#include "scene/Random.h"
#include "scene/ScriptRunner.h"

#include <cstdio>
#include <fstream>

namespace app {

void prepareRun(const CommonOptions& options, bool echoLog) {
    registerGameComponents();
    if (options.seed) scene::Random::seed(*options.seed);
    else scene::Random::seedFromDevice();
    scene::Log::setEcho(echoLog);
}

bool startGame(scene::Engine& engine) {
    try {
        engine.loadSceneNow(kFirstScene);
        return true;
    } catch (const scene::LoadError& e) {
        std::fprintf(stderr, "tessora: %s\n", e.what());
        return false;
    }
}

int runScriptFile(scene::Engine& engine, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "tessora: cannot read script '%s'\n", path.c_str());
        return 1;
    }
    scene::ScriptRunner runner(engine);
    const scene::ScriptResult result = runner.run(in);
    if (!result.ok) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), result.message.c_str());
        return 1;
    }
    return 0;
}

} // namespace app
