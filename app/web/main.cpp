// The browser game: the saves are loaded from IndexedDB, then the first scene starts and the browser's frame
// callbacks run the loop. The page's URL parameters stand for the desktop's --seed, --language and --script.
#include "app/common/Options.h"
#include "app/common/SaveMerge.h"
#include "app/common/Session.h"
#include "scene/Driver.h"
#include "scene/Engine.h"
#include "scene/ScreenBounds.h"
#include "scene/ScriptRunner.h"
#include "scene/web/WebDevice.h"
#include "scene/web/WebPage.h"
#include "scene/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::unique_ptr<scene::WebPlatform> platform;
std::unique_ptr<scene::Engine> engine;
// After the engine: it reads the engine's assets and device.
std::unique_ptr<game::GameSession> session;

const char* hookScene() {
    static std::string name;
    name = engine ? engine->loader().sceneName() : std::string();
    return name.c_str();
}

int hookPoint(const char* name, float* out) {
    if (!engine || !platform) return 0;
    const std::optional<scene::Vec2> point = scene::Driver(*engine).screenPointOf(name);
    if (!point) return 0;
    const scene::Vec2 css = platform->toCss(*point);
    out[0] = css.x;
    out[1] = css.y;
    return 1;
}

int hookFrames() {
    return platform ? platform->framesDrawn() : 0;
}

const char* hookNames(const char* tag) {
    static std::string names;
    names.clear();
    if (engine)
        for (const scene::GameObject* object : engine->tree().findAllWithTag(tag)) {
            if (!names.empty()) names += '\n';
            names += object->name();
        }
    return names.c_str();
}

const char* hookLayout() {
    static std::string report;
    report =
        engine && platform ? scene::layoutReportJson(*engine, platform->cssPerPixel()) : std::string("[]");
    return report.c_str();
}

double hookBench(int count) {
    return engine && platform ? platform->benchFrames(*engine, count) : 0.0;
}

void scriptFailed(int line, const std::string& reason) {
    std::printf("script failed: %d: %s\n", line, reason.c_str());
}

void scriptFetched(const char* text, int ok) {
    if (!ok) {
        scriptFailed(0, std::string("cannot fetch the script: ") + text);
    } else {
        scene::ScriptRunner runner(*engine);
        std::istringstream in(text);
        const scene::ScriptResult result = runner.run(in);
        if (result) {
            std::puts("script passed");
        } else {
            // The runner's message starts with its own "line N: ".
            const std::string prefix = "line " + std::to_string(runner.line()) + ": ";
            std::string reason = result.message();
            if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
            scriptFailed(runner.line(), reason);
        }
    }
    platform->run(*engine);
}

// The URL parameters as the desktop's options, so that both check them alike.
app::CommonOptions pageOptions() {
    std::vector<std::string> args{"tessora"};
    for (const char* name : {"seed", "language"}) {
        std::string value;
        if (scene::web::pageParameter(name, value)) {
            args.push_back(std::string("--") + name);
            args.push_back(value);
        }
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    app::CommonOptions options;
    std::string error;
    if (!app::parseCommonOptions(static_cast<int>(argv.size()), argv.data(), 1, options, error)) {
        std::fprintf(stderr, "tessora: %s; the page parameters are ignored\n", error.c_str());
        return {};
    }
    return options;
}

void start() {
    const app::CommonOptions options = pageOptions();
    std::string error;
    platform = scene::WebPlatform::create(options.language, error);
    if (!platform) {
        std::fprintf(stderr, "tessora: %s\n", error.c_str());
        return;
    }
    app::prepareRun(options, true);
    engine = std::make_unique<scene::Engine>(*platform, scene::Resources::defaultRoot());
    app::prepareEngine(*engine, options);
    session = app::openSession(*engine);
    tessora_web_install_hook(&hookScene, &hookPoint, &hookFrames, &hookNames, &hookBench, &hookLayout);
    // The page tells of saves that fail in the player's language, in whatever scene it happens.
    tessora_web_save_texts(session->strings.get("savesFailed").c_str(),
                           session->strings.get("savesWork").c_str());
    if (!app::startGame(*engine)) return;
    std::string script;
    if (!scene::web::pageParameter("script", script)) {
        platform->run(*engine);
        return;
    }
    if (!scene::web::isPageRelativePath(script)) {
        scriptFailed(0, "refused script path " + script);
        platform->run(*engine);
        return;
    }
    tessora_web_fetch_text(script.c_str(), &scriptFetched);
}

} // namespace

// The page's store merges each file it writes with what another tab stored meanwhile (app::mergeSave).
// A negative length is no file; the result is malloc'd for the page to free.
extern "C" EMSCRIPTEN_KEEPALIVE char* tessora_web_merge(const char* name, const char* base, int baseLength,
                                                        const char* mine, int mineLength, const char* stored,
                                                        int storedLength, int* outLength) {
    auto bytes = [](const char* data, int length) -> std::optional<std::string> {
        if (length < 0) return std::nullopt;
        return std::string(data, static_cast<std::size_t>(length));
    };
    const std::string merged =
        app::mergeSave(name, bytes(base, baseLength), std::string(mine, static_cast<std::size_t>(mineLength)),
                       bytes(stored, storedLength));
    char* out = static_cast<char*>(std::malloc(merged.size() + 1));
    if (!out) {
        *outLength = 0;
        return nullptr;
    }
    std::memcpy(out, merged.data(), merged.size());
    *outLength = static_cast<int>(merged.size());
    return out;
}

int main() {
    tessora_web_mount_data(scene::WebDevice::kDataFolder, &start);
    return 0;
}
