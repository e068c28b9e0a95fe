/*
 * Plays one level headless, by the bot or from a recorded script, and prints one JSON line per
 * game. Each game gets a new platform, engine and session and its own seed; the data folder is
 * shared, so saves build up from game to game. Within a game the order matters: open the session,
 * seed, choose the level, load the scene, then play. The exit status is 1 or 2 for errors and 3
 * when a game ended stuck and nothing else went wrong.
 */
#include "app/tool/Commands.h"

#include "app/common/Options.h"

#include "app/common/LevelBot.h"
#include "app/common/Session.h"
#include "play/LevelController.h"
#include "scene/ComponentConfig.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Log.h"
#include "scene/Random.h"
#include "scene/ScriptRunner.h"
#include "scene/TextLabel.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: tessora-tool play FILE_NAME [--single] [--seed N] [--seeds COUNT] [--hints] [--script-out FILE]\n"
    "                         [--script FILE] [--data-dir DIR]\n"
    "  plays the level FILE_NAME (\"d3\", \"s12\") headless with a bot and prints the outcome as JSON;\n"
    "  --seeds COUNT plays seeds N, N+1, ... one JSON line each; --hints lets the bot play only hinted "
    "pairs;\n"
    "  --script FILE replays a script written by --script-out instead of the bot;\n"
    "  every game is counted into records.json of the data folder, which --data-dir DIR keeps\n";

struct PlayOptions {
    std::string file;
    bool single = false;
    bool hints = false;
    int seeds = 1;
    std::optional<std::string> scriptOut;
};

bool parse(const std::vector<std::string>& rest, PlayOptions& out, std::string& error) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--single") {
            out.single = true;
        } else if (arg == "--hints") {
            out.hints = true;
        } else if (arg == "--script-out" || arg == "--seeds") {
            if (i + 1 >= rest.size()) {
                error = arg + " needs a value";
                return false;
            }
            const std::string& value = rest[++i];
            if (arg == "--script-out") {
                out.scriptOut = value;
            } else {
                // A value that parseUnsigned does not accept becomes 0, so it is refused by the
                // same test as 0 itself. The limit lets the cast to int keep the value.
                const auto seeds = app::parseUnsigned(value, INT32_MAX);
                out.seeds = seeds ? static_cast<int>(*seeds) : 0;
                if (out.seeds < 1) {
                    error = "--seeds needs a positive count, got '" + value + "'";
                    return false;
                }
            }
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (out.file.empty()) {
            out.file = arg;
        } else {
            error = "one level at a time, got '" + out.file + "' and '" + arg + "'";
            return false;
        }
    }
    if (out.file.empty()) error = "which level? give its file name, such as d3 or s12";
    return error.empty();
}

// A folder for the saves of one run, removed afterwards unless the caller named one.
class DataFolder {
public:
    explicit DataFolder(const std::optional<std::string>& given) {
        if (given) {
            path_ = *given;
        } else {
            // The process number keeps runs at the same time out of each other's folder.
            path_ = (std::filesystem::temp_directory_path() / ("tessora-play-" + std::to_string(::getpid())))
                        .string();
            owned_ = true;
        }
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
    }
    ~DataFolder() {
        // A failed removal is ignored, since an exception leaving a destructor would end the
        // program.
        std::error_code ec;
        if (owned_) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool owned_ = false;
};

// What a replayed script left, in the bot's terms, as the level model has it.
app::BotResult replayOutcome(const scene::Engine& engine) {
    app::BotResult r;
    // The end messages in the scene tell the outcome; with neither present the game has not been
    // finished and counts as stuck.
    r.result = engine.tree().find("winMessage")     ? "win"
               : engine.tree().find("looseMessage") ? "lose"
                                                    : "stuck";
    scene::GameObject* camera = engine.tree().findAny("Main Camera");
    // A missing camera, controller or model all lead to the message below, leaving the counts at
    // their defaults.
    const auto* controller = camera ? camera->getComponent<LevelController>() : nullptr;
    if (const LevelModel* model = controller ? controller->model() : nullptr) {
        // Tiles leave in pairs: 144 in the layout and 20 left make 62 pairs. Shuffles are worked
        // out in a similar way, as the allowance less what is left.
        r.pairs = (model->board().layout().tileCount - model->tilesLeft()) / 2;
        r.shuffles = LevelModel::kShuffles - model->shufflesLeft();
        r.undos = model->undosUsed();
    } else {
        std::fputs("tessora-tool play: the level scene has no board\n", stderr);
    }
    r.frames = engine.loop().frameCount();
    r.seconds = engine.loop().timeSinceLevelLoad();
    return r;
}

} // namespace

int playCommand(const app::CommonOptions& options) {
    PlayOptions play;
    std::string error;
    if (!parse(options.rest, play, error)) {
        std::fprintf(stderr, "tessora-tool play: %s\n%s", error.c_str(), kUsage);
        return 1;
    }
    if (options.script && (play.scriptOut || play.seeds > 1)) {
        std::fprintf(stderr,
                     "tessora-tool play: --script replays one game; it takes no --script-out or --seeds\n");
        return 1;
    }
    scene::Log::setEcho(false);
    // Declared before the loop so that it outlives the platforms using it; a temporary folder is
    // removed once, after the last game.
    DataFolder data(options.dataDir);
    const std::uint64_t firstSeed = options.seed.value_or(1);
    int status = 0;
    for (int game = 0; game < play.seeds; ++game) {
        // With --seed 5 and --seeds 3 the games use seeds 5, 6 and 7, so each one can be repeated
        // alone by its own seed.
        const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(game);
        scene::HeadlessPlatform platform(data.path(), options.language.value_or("English"));
        scene::Engine engine(platform, options.assets.value_or(scene::Resources::defaultRoot()));
        const auto session = app::openSession(engine);
        scene::Log::clear();
        // Seeded before the scene is loaded, so that what the load draws at random follows the
        // seed too.
        engine.random().seed(seed);
        if (!app::selectLevel(*session, play.file, play.single, error)) {
            std::fprintf(stderr, "tessora-tool play: %s\n", error.c_str());
            return 2;
        }
        try {
            engine.loader().loadSceneNow("dualSideGame");
        } catch (const scene::LoadError& e) {
            std::fprintf(stderr, "tessora-tool play: %s\n", e.what());
            return 2;
        }

        app::BotResult result;
        if (options.script) {
            std::ifstream in(*options.script);
            if (!in) {
                std::fprintf(stderr, "tessora-tool play: cannot read script '%s'\n", options.script->c_str());
                return 1;
            }
            scene::ScriptRunner runner(engine);
            const scene::ScriptResult ran = runner.run(in);
            // A failed script still reports the state it reached, but the status stays 1.
            if (!ran) {
                std::fprintf(stderr, "%s: %s\n", options.script->c_str(), ran.message().c_str());
                status = 1;
            }
            result = replayOutcome(engine);
        } else {
            app::LevelBot bot(engine, {.useHints = play.hints});
            result = bot.play();
            if (play.scriptOut) {
                std::ofstream out(*play.scriptOut);
                // The header lines record how to repeat the game; the seed belongs in the replay
                // command because the script only fits the deal it was made on.
                out << "# A game of the bot: tessora-tool play " << play.file
                    << (play.single ? " --single" : "") << " --seed " << seed
                    << (play.hints ? " --hints" : "") << "\n"
                    << "# Replay: tessora-tool play " << play.file << (play.single ? " --single" : "")
                    << " --seed " << seed << " --script THIS_FILE\n"
                    << result.script;
                // One test after writing covers both a file that could not be opened and a write
                // that has failed by then, as the stream keeps its error state.
                if (!out) {
                    std::fprintf(stderr, "tessora-tool play: cannot write '%s'\n", play.scriptOut->c_str());
                    status = 1;
                }
            }
        }
        std::string json = result.json();
        // Puts the seed right after the opening brace: {...} becomes {"seed": 7, ...}.
        if (play.seeds > 1) json.insert(1, "\"seed\": " + std::to_string(seed) + ", ");
        std::printf("%s\n", json.c_str());
        // Stuck gives 3 only while no error is recorded, and a later win does not clear it.
        if (result.result == "stuck" && status == 0) status = 3;
    }
    return status;
}

} // namespace tool
