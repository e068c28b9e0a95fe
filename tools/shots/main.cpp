// Regenerates the screenshots in docs/screenshots: the game's screens in both skins and the win
// dialog, drawn by the real renderer (offscreen with SDL_VIDEODRIVER=offscreen, or in a window).
#include "app/common/LevelBot.h"
#include "app/common/Options.h"
#include "app/common/Session.h"
#include "scene/ScriptRunner.h"
#include "scene/sdl/SdlPlatform.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

namespace {

// The order of the members matters: they are destroyed in reverse, so the session goes first, then
// the engine, and last the platform the engine was built on.
struct Run {
    std::unique_ptr<scene::Platform> platform;
    std::unique_ptr<scene::Engine> engine;
    // Each run starts with a session of its own, as a new process of the game would.
    std::unique_ptr<game::GameSession> session;
};

// Every picture's engine deals from the same seed.
app::CommonOptions shotOptions() {
    app::CommonOptions options;
    options.seed = 7;
    return options;
}

// The language of every picture (the third argument).
std::string language = "English";

// Fills a Run in the order its parts depend on each other: platform, engine, session. When the
// platform cannot be created the reason goes to stderr and run.engine stays null, so callers must
// stop on false before touching it.
bool open(Run& run, const std::string& dataDir, const scene::SdlPlatformOptions& size) {
    std::string error;
    run.platform = scene::SdlPlatform::create(dataDir, language, error, size);
    if (!run.platform) {
        std::fprintf(stderr, "tessora-shots: %s\n", error.c_str());
        return false;
    }
    run.engine = std::make_unique<scene::Engine>(*run.platform);
    app::prepareEngine(*run.engine, shotOptions());
    run.session = app::openSession(*run.engine);
    return true;
}

// Feeds the text to a ScriptRunner made for this call alone. The engine keeps its state between
// calls, so a flow may be split in two with ordinary code between the halves. A failure is printed
// here, and callers only need to return.
bool script(scene::Engine& engine, const std::string& text) {
    scene::ScriptRunner runner(engine);
    std::istringstream in(text);
    const auto result = runner.run(in);
    if (!result) std::fprintf(stderr, "tessora-shots: %s\n", result.message().c_str());
    return result.ok();
}

// "WIDTHxHEIGHT", such as "1920x1080".
bool parseSize(const char* text, scene::SdlPlatformOptions& size) {
    // Both numbers must be read and be positive: "1920x1080" converts two fields and passes,
    // "1920" converts one and is refused, and so is "0x1080". A refused text may already have
    // changed size, so the caller must not use it afterwards.
    return std::sscanf(text, "%dx%d", &size.width, &size.height) == 2 && size.width > 0 && size.height > 0;
}

} // namespace

// tessora-shots [FOLDER] [WIDTHxHEIGHT] [LANGUAGE]
int main(int argc, char** argv) {
    // Set before the first open, which passes it to the platform. Arguments go by position, so a
    // language can only be given together with a folder and a size.
    if (argc > 3) language = argv[3];
    const std::string out = argc > 1 ? argv[1] : "docs/screenshots";
    scene::SdlPlatformOptions size;
    if (argc > 2 && !parseSize(argv[2], size)) {
        std::fprintf(stderr, "tessora-shots: the size must read WIDTHxHEIGHT, not '%s'\n", argv[2]);
        return 1;
    }
    std::filesystem::create_directories(out);
    const std::string data = (std::filesystem::temp_directory_path() / "tessora-shots").string();
    // Emptied once here and not between the runs below. Each run has its own platform, engine and
    // session, so a best time saved by one run reaches a later one through this shared folder.
    std::filesystem::remove_all(data);
    app::prepareRun(shotOptions(), false);

    {
        Run run;
        // The order of the test matters: startGame needs the engine, which is null when open has
        // failed.
        if (!open(run, data, size) || !app::startGame(*run.engine)) return 1;
        // One walk through the screens, with the day pictures first and the night ones after
        // gui_switcher1 is tapped. Neighbouring literals join before any + is applied, so with the
        // default folder the second command reads "screenshot docs/screenshots/splash.png". Each
        // command needs its own \n, also where a literal ends just before out is added.
        const std::string flow = "frames 20\n"
                                 "screenshot " +
                                 out +
                                 "/splash.png\n"
                                 "wait 2.5\nexpect-scene mainmenu\nwait 1\n"
                                 "screenshot " +
                                 out +
                                 "/menu.png\n"
                                 "tap mainmenu_helpbutton\nwait 1\n"
                                 "screenshot " +
                                 out +
                                 "/rules.png\n"
                                 "key back\nwait 0.5\n"
                                 "tap mainmenu_playbutton\nwait 3\nexpect-scene newGame\n"
                                 "screenshot " +
                                 out +
                                 "/new-game.png\n"
                                 "tap gui_pushGameButton\nwait 1.5\nexpect-scene dualSideGame\n"
                                 "tap Gestures\nwait 1\n"
                                 "screenshot " +
                                 out +
                                 "/level-front.png\n"
                                 "swipe left\nwait 1.2\n"
                                 "screenshot " +
                                 out +
                                 "/level-back.png\n"
                                 "key back\nwait 0.5\n"
                                 "screenshot " +
                                 out +
                                 "/leave-level.png\n"
                                 "tap messageOkButton\nwait 1.5\nexpect-scene newGame\n"
                                 "tap gui_switcher1\nwait 0.5\n"
                                 "screenshot " +
                                 out +
                                 "/new-game-night.png\n"
                                 "tap gui_pushGameButton\nwait 1.5\nexpect-scene dualSideGame\n"
                                 "tap Gestures\nwait 1\n"
                                 "screenshot " +
                                 out +
                                 "/level-front-night.png\n"
                                 "swipe right\nwait 1.2\n"
                                 "screenshot " +
                                 out + "/level-back-night.png\n";
        if (!script(*run.engine, flow)) return 1;
    }
    // The win dialog: the bot plays the first level to its end through the screen. The first win sets
    // the best time; the second shows it beside the new time.
    for (const char* picture : {"win.png", "win-again.png"}) {
        // Made anew on each pass, so the second win meets the first one's time as saved data, not
        // as something left in memory.
        Run run;
        if (!open(run, data, size)) return 1;
        std::string error;
        // The level is put into the session before its scene is loaded. These runs skip startGame
        // and the menus and go straight to the level.
        if (!app::selectLevel(*run.session, "d1", false, error)) {
            std::fprintf(stderr, "tessora-shots: %s\n", error.c_str());
            return 1;
        }
        run.engine->loader().loadSceneNow("dualSideGame");
        app::LevelBot bot(*run.engine);
        const auto result = bot.play();
        if (result.result != "win") {
            std::fprintf(stderr, "tessora-shots: the bot did not win (%s)\n", result.result.c_str());
            return 1;
        }
        // The bot's game has ended by now; the script runs on the same engine and waits a second
        // before taking the picture.
        if (!script(*run.engine, "wait 1\nscreenshot " + out + "/" + picture + "\n")) return 1;
    }
    {
        // The carousel with the first level's best time and wins, then that level with its undo button.
        Run run;
        // Must come after the two wins, whose saved results this run shows.
        if (!open(run, data, size) || !app::startGame(*run.engine)) return 1;
        if (!script(*run.engine, "frames 20\nwait 2.5\nexpect-scene mainmenu\nwait 1\n")) return 1;
        // The message is not certain to be there, so it is dismissed only when found. The run
        // fails only if it was found and the tap script failed.
        if (run.engine->tree().find("gameRateMessage") &&
            !script(*run.engine, "tap messageNoButton\nwait 0.5\n"))
            return 1;
        const std::string flow = "tap mainmenu_playbutton\nwait 1.5\nexpect-scene newGame\n"
                                 "screenshot " +
                                 out +
                                 "/new-game-best.png\n"
                                 "tap gui_pushGameButton\nwait 1.5\nexpect-scene dualSideGame\n"
                                 "tap Gestures\nwait 1\n"
                                 "screenshot " +
                                 out + "/level-undo.png\n";
        if (!script(*run.engine, flow)) return 1;
    }
    // The largest level from the front and the back, in both skins, upright and turned sideways.
    for (const bool landscape : {false, true}) {
        // Copied afresh on each pass, so a swap never carries over to the next shape.
        scene::SdlPlatformOptions shape = size;
        // Swaps only when the shape is not the wanted one. With 1920x1080 the upright pass
        // compares false with true and swaps to 1080x1920, while the sideways pass finds them
        // equal and keeps the size. A square size looks the same in both passes.
        if (landscape != (shape.width > shape.height)) std::swap(shape.width, shape.height);
        for (const bool night : {false, true}) {
            Run run;
            if (!open(run, data, shape)) return 1;
            std::string error;
            if (!app::selectLevel(*run.session, "d40", false, error)) {
                std::fprintf(stderr, "tessora-shots: %s\n", error.c_str());
                return 1;
            }
            // Assigned on both passes and before the scene loads, so neither picture depends on a
            // skin chosen in an earlier run.
            run.session->choices.skin =
                night ? GameSettings::Skin::SummerNight : GameSettings::Skin::BambooWoods;
            run.engine->loader().loadSceneNow("dualSideGame");
            // The start of two file names: sideways at night gives
            // "largest-landscape-night-front.png" and "largest-landscape-night-back.png", upright
            // by day plain "largest-front.png" and "largest-back.png".
            const std::string name = out + "/largest-" + std::string(landscape ? "landscape-" : "") +
                                     std::string(night ? "night-" : "");
            const std::string flow = "wait 1\ntap Gestures\nwait 1\n"
                                     "screenshot " +
                                     name +
                                     "front.png\n"
                                     "swipe left\nwait 1.2\n"
                                     "screenshot " +
                                     name + "back.png\n";
            if (!script(*run.engine, flow)) return 1;
        }
    }
    // Reached only when every run succeeded. After an earlier return 1, the pictures already taken
    // stay in the folder.
    std::printf("screenshots written to %s\n", out.c_str());
    return 0;
}
