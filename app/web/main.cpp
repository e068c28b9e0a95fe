// The browser game: the saves are loaded from IndexedDB, then the first scene starts and the browser's frame
// callbacks run the loop. The page's URL parameters stand for the desktop's --seed, --language and --script.
#include "app/common/Options.h"
#include "app/common/Session.h"
#include "scene/Driver.h"
#include "scene/Engine.h"
#include "scene/ScriptRunner.h"
#include "scene/web/WebDevice.h"
#include "scene/web/WebPage.h"
#include "scene/web/WebPlatform.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::unique_ptr<scene::WebPlatform> platform;
std::unique_ptr<scene::Engine> engine;

const char* hookScene() {
    static std::string name;
    name = engine ? engine->loader().sceneName() : std::string();
    return name.c_str();
}

int hookPoint(const char* name, float* out) {
    if (!engine || !platform)
        return 0;
    const std::optional<scene::Vec2> point = scene::Driver(*engine).screenPointOf(name);
    if (!point)
        return 0;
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
            if (!names.empty())
                names += '\n';
            names += object->name();
        }
    return names.c_str();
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
        if (result.ok) {
            std::puts("script passed");
        } else {
            // The runner's message starts with its own "line N: ".
            const std::string prefix = "line " + std::to_string(result.line) + ": ";
            std::string reason = result.message;
            if (reason.rfind(prefix, 0) == 0)
                reason.erase(0, prefix.size());
            scriptFailed(result.line, reason);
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
    for (auto& a : args)
        argv.push_back(a.data());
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
    tessora_web_install_hook(&hookScene, &hookPoint, &hookFrames, &hookNames, &hookBench);
    if (!app::startGame(*engine))
        return;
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

int main() {
    tessora_web_mount_data(scene::WebDevice::kDataFolder, &start);
    return 0;
}
