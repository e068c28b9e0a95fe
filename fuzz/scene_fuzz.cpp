// Scene and template files are assets a designer edits by hand: any bytes must end in a built scene,
// a made copy or a LoadError, never a crash, a hang or an escaping exception. Nothing runs a frame:
// the game's components trust the scene they are given once it has loaded.
#include "app/GameComponents.h"
#include "scene/ComponentConfig.h"
#include "scene/ComponentRegistry.h"
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Log.h"
#include "scene/SceneFile.h"
#include "scene/Template.h"
#include "session/GameSession.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The shipped assets, with a scene folder of the fuzzer's own that holds the input.
struct World {
    World() : root(fs::temp_directory_path() / ("tessora-scene-fuzz-" + std::to_string(::getpid()))) {
        const fs::path shipped = scene::Resources::defaultRoot();
        fs::create_directories(root / "scenes");
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        std::ofstream(root / "scenes" / "empty.json") << R"({"objects": []})";
        platform = std::make_unique<scene::HeadlessPlatform>((root / "data").string());
        engine = std::make_unique<scene::Engine>(*platform, root.string());
        session = std::make_unique<game::GameSession>(engine->resources(), engine->device());
        app::registerGameComponents(engine->registry(), *session);
    }
    ~World() {
        session.reset();
        engine.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    std::unique_ptr<scene::HeadlessPlatform> platform;
    std::unique_ptr<scene::Engine> engine;
    std::unique_ptr<game::GameSession> session;
};

World& world() {
    static World w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    scene::Engine& engine = *w.engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    scene::Log::clear();

    std::ofstream(w.root / "scenes" / "input.json", std::ios::binary | std::ios::trunc) << text;
    try {
        engine.loader().loadSceneNow("input");
    } catch (const scene::LoadError&) {
        if (!engine.tree().roots().empty()) std::abort(); // a failed load leaves no half scene behind
    }

    // The same bytes as a template, copied twice (copies are configured one by one).
    if (auto root = scene::parseTemplateFile("fuzz/input.json", text, engine)) {
        const auto tmpl = std::make_unique<scene::Template>("fuzz/input", std::move(root.value()));
        for (int i = 0; i < 2; ++i) engine.loader().instantiate(*tmpl, scene::Vec3(0.0f), scene::Vec3(0.0f));
        engine.loader().loadSceneNow("empty"); // before the template it was copied from goes
    }
    engine.loader().loadSceneNow("empty");
    return 0;
}
