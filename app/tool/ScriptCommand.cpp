/*
 * Runs the whole game without a window, driven by a script. The steps follow the order the session
 * needs: seed the engine, open the session, load the first scene, run the script. The script's
 * result becomes the exit status.
 */
#include "app/tool/Commands.h"

#include "app/common/Session.h"
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"

#include <cstdio>

namespace tool {

// script --script FILE: the whole game headless from its first scene, driven by the script.
int scriptCommand(const app::CommonOptions& options) {
    // Anything left over after the common options is refused along with a missing script.
    if (!options.script || !options.rest.empty()) {
        std::fputs("usage: tessora-tool script --script FILE [--data-dir DIR] [--seed N] [--language NAME]\n",
                   stderr);
        return 1;
    }
    scene::HeadlessPlatform platform(options.dataDir.value_or(app::defaultDataFolder()),
                                     options.language.value_or("English"));
    app::prepareRun(options, options.verbose);
    scene::Engine engine(platform, options.assets.value_or(scene::Resources::defaultRoot()));
    app::prepareEngine(engine, options);
    const auto session = app::openSession(engine);
    if (!app::startGame(engine)) return 1;
    return app::runScriptFile(engine, *options.script);
}

} // namespace tool
