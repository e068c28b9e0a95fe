// The game: a window (or headless with --headless), the first scene, the frame loop.
#include "app/common/Options.h"
#include "app/common/Session.h"
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"

#if defined(TESSORA_HAVE_SDL) && __has_include("scene/sdl/SdlPlatform.h")
#include "scene/sdl/SdlPlatform.h"
// Defined only when the build has SDL and the header is present; otherwise the window code is left
// out and the run uses the headless platform.
#define TESSORA_WINDOW 1
#endif

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    app::CommonOptions options;
    std::string error;
    if (!app::parseCommonOptions(argc, argv, 1, options, error)) {
        std::fprintf(stderr, "tessora: %s\n", error.c_str());
        return 1;
    }
    if (!options.rest.empty()) {
        std::fprintf(stderr,
                     "tessora: unknown argument '%s'\n"
                     "usage: tessora [--headless] [--verbose] [--data-dir DIR] [--language NAME] [--seed N] "
                     "[--script FILE]\n",
                     options.rest.front().c_str());
        return 1;
    }
    const std::string dataDir = options.dataDir.value_or(app::defaultDataFolder());
    std::unique_ptr<scene::Platform> platform;
#ifdef TESSORA_WINDOW
    if (!options.headless) {
        platform = scene::makeSdlPlatform(dataDir, options.language, error);
        if (!platform) {
            std::fprintf(stderr, "tessora: %s\n", error.c_str());
            return 1;
        }
    }
#endif
    // Still empty after --headless or in a build with no window code; a window that failed to open
    // has already returned above.
    if (!platform) {
        auto headless =
            std::make_unique<scene::HeadlessPlatform>(dataDir, options.language.value_or("English"));
        platform = std::move(headless);
    }
    app::prepareRun(options, options.verbose);
    app::openLogFile(dataDir);
    int status = 0;
    {
        // The platform is declared outside this block, so it outlives the engine built on it. At
        // the end of the block the session goes first and the engine after it, in reverse order of
        // declaration.
        scene::Engine engine(*platform, options.assets.value_or(scene::Resources::defaultRoot()));
        app::prepareEngine(engine, options);
        const auto session = app::openSession(engine);
        if (!app::startGame(engine)) return 1;
        // A script takes the place of the frame loop, with or without a window. The comma in the
        // headless branch sets the status in the same statement as the message.
        if (options.script)
            status = app::runScriptFile(engine, *options.script);
        else if (options.headless)
            std::fputs("tessora: --headless needs --script FILE\n", stderr), status = 1;
        else
            engine.loop().run();
    }
    return status;
}
