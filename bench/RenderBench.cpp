// Frames of the desktop renderer, offscreen: a lit board of 144 tiles with the game's face pictures
// and sky, at phone sizes; and the processor time an idle scene costs at the display rate.
#include "app/common/LevelBot.h"
#include "app/common/Session.h"
#include "scene/Camera.h"
#include "scene/Driver.h"
#include "scene/Engine.h"
#include "scene/Light.h"
#include "scene/MeshRenderer.h"
#include "scene/TextLabel.h"
#include "scene/sdl/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Layers of 10x8, 8x6 and 4x4 tiles: 144 in all.
void buildBoard(scene::Engine& engine) {
    auto& camera = engine.tree().createObject("Main Camera");
    camera.transform().setLocalPosition({0, 12.5f, -5.0f});
    camera.transform().setLocalEulerAngles({68, 0, 0});
    camera.addComponent<scene::Camera>();
    auto& sky = engine.tree().createObject("sky");
    auto& skyMesh = sky.addComponent<scene::MeshRenderer>();
    skyMesh.mesh = scene::MeshKind::Sky;
    skyMesh.material.texture = "textures/texture";
    skyMesh.material.unlit = true;
    auto& sun = engine.tree().createObject("sun");
    sun.transform().setLocalEulerAngles({55, 25, 0});
    sun.addComponent<scene::Light>().intensity = 0.8f;
    auto& lamp = engine.tree().createObject("lamp");
    lamp.transform().setLocalPosition({0, 4, -2});
    auto& point = lamp.addComponent<scene::Light>();
    point.kind = scene::LightKind::Point;
    point.intensity = 0.5f;
    auto& board = engine.tree().createObject("pyramid");
    const int layers[3][2] = {{10, 8}, {8, 6}, {4, 4}};
    int n = 0;
    for (int y = 0; y < 3; ++y)
        for (int z = 0; z < layers[y][1]; ++z)
            for (int x = 0; x < layers[y][0]; ++x) {
                auto& tile = engine.tree().createObject("tile" + std::to_string(n), &board);
                tile.transform().setLocalPosition(
                    {0.669f * (static_cast<float>(x) - (layers[y][0] - 1) * 0.5f), 0.306f * y,
                     0.937f * (static_cast<float>(z) - (layers[y][1] - 1) * 0.5f)});
                auto& mesh = tile.addComponent<scene::MeshRenderer>();
                mesh.mesh = scene::MeshKind::Tile;
                mesh.size = {0.669f, 0.306f, 0.937f};
                mesh.material.texture = "textures/faces/" + std::to_string(n % 38 + 1);
                ++n;
            }
    auto& caption = engine.tree().createObject("caption");
    caption.transform().setLocalPosition({0, 1.5f, 4.3f});
    caption.transform().setLocalEulerAngles({68, 0, 0});
    caption.addComponent<scene::TextLabel>().setText("Pairs: 36");
}

struct Offscreen {
    // What is drawn: the test board, the level scene on the largest shipped level, or the new-game
    // screen with its spinning preview.
    enum Scene { kBoard = 0, kLevel = 1, kNewGame = 2 };
    Offscreen(int width, int height, bool vsync, int scene = kBoard) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        platform = scene::SdlPlatform::create(data.string(), std::string("English"), error,
                                              {.width = width, .height = height, .vsync = vsync});
        if (!platform) return;
        engine = std::make_unique<scene::Engine>(*platform);
        if (scene == kNewGame) {
            session = app::openSession(*engine);
            if (!app::selectLevel(*session, "d1", false, error)) {
                platform.reset();
                return;
            }
            engine->loader().loadSceneNow("newGame");
            for (int i = 0; i < 90; ++i) engine->loop().frame(1.0f / 60.0f); // the screen settles
        } else if (scene == kLevel) {
            session = app::openSession(*engine);
            if (!app::selectLevel(*session, "d40", false, error)) {
                platform.reset();
                return;
            }
            engine->loader().loadSceneNow("dualSideGame");
            for (int i = 0; i < 40; ++i) engine->loop().frame(1.0f / 60.0f); // the button bar slides in
            // The frame as played: the swipe hint goes at the first touch.
            if (auto* hint = engine->tree().find("Gestures")) hint->setActive(false);
        } else {
            buildBoard(*engine);
            engine->loop().frame(1.0f / 60.0f);
        }
    }
    ~Offscreen() {
        session.reset();
        engine.reset();
        platform.reset();
        std::filesystem::remove_all(data);
    }
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("tessora-bench-" + std::to_string(getpid()));
    std::unique_ptr<scene::SdlPlatform> platform;
    std::unique_ptr<scene::Engine> engine;
    std::unique_ptr<game::GameSession> session;
};

void renderFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool realLevel = state.range(2) != 0;
    Offscreen o(width, height, false, realLevel ? Offscreen::kLevel : Offscreen::kBoard);
    if (!o.platform) {
        state.SkipWithError("no GL context");
        return;
    }
    // Where the time goes: TESSORA_BENCH_HIDE=skyBox,topBar measures the frame without those objects.
    if (const char* hide = std::getenv("TESSORA_BENCH_HIDE")) {
        std::string names = hide;
        for (std::size_t start = 0; start <= names.size();) {
            const std::size_t end = std::min(names.find(',', start), names.size());
            if (auto* object = o.engine->tree().find(names.substr(start, end - start)))
                object->setActive(false);
            start = end + 1;
        }
    }
    // Textures and meshes load on the first frame.
    o.platform->drawNow(o.engine->world(), true);
    glFinish();
    // Whole frames: what a frame costs when everything moves.
    for (auto _ : state) {
        o.engine->loop().frame(1.0f / 60.0f);
        o.platform->drawNow(o.engine->world(), true);
        glFinish();
    }
    state.counters["draw_calls"] = o.platform->lastDrawCalls();
    // A look at what was measured.
    if (const char* folder = std::getenv("TESSORA_BENCH_SHOTS")) {
        o.platform->screenshot(o.engine->world(), std::string(folder) + (realLevel ? "/level" : "/board") +
                                                      std::to_string(width) + ".png");
    }
    state.counters["tiles"] =
        realLevel ? static_cast<double>(o.engine->tree().findAllWithTag("block").size()) : 144.0;
}
BENCHMARK(renderFrame)
    ->Name("frame/render540")
    ->Args({540, 960, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(renderFrame)
    ->Name("frame/render1080")
    ->Args({1080, 1920, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(renderFrame)
    ->Name("frame/render-level540")
    ->Args({540, 960, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(renderFrame)
    ->Name("frame/render-level1080")
    ->Args({1080, 1920, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Frames of the largest level while its pyramid turns, over and over (Tab turns it; a turn lasts
// 0.6 s), drawn as the game draws them: only the part of the screen that changed.
void turnFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Offscreen o(width, height, false, Offscreen::kLevel);
    if (!o.platform) {
        state.SkipWithError("no GL context");
        return;
    }
    scene::Driver driver(*o.engine);
    o.platform->drawNow(o.engine->world(), true);
    glFinish();
    int frame = 0;
    double redrawn = 0.0;
    for (auto _ : state) {
        if (frame++ % 36 == 0)
            driver.key(scene::Key::Tab);
        else
            o.engine->loop().frame(1.0f / 60.0f);
        o.platform->drawNow(o.engine->world());
        glFinish();
        redrawn += static_cast<double>(o.platform->lastRedrawnPixels());
    }
    state.counters["redrawn_share"] = redrawn / std::max(1, frame) / (static_cast<double>(width) * height);
}
BENCHMARK(turnFrame)
    ->Name("frame/turn-level540")
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(turnFrame)
    ->Name("frame/turn-level1080")
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The real frame loop, all threads' processor time, on a scene where little moves (the level: its
// timer once a second; the new-game screen: its spinning preview), for a few seconds.
void idleCpu(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    Offscreen o(540, 960, true, static_cast<int>(state.range(1)));
    if (!o.platform) {
        state.SkipWithError("no GL context");
        return;
    }
    o.platform->drawNow(o.engine->world());
    // The first frame's drawing runs on after drawNow returns; it is not what is measured.
    glFinish();
    for (auto _ : state) {
        const auto frames = o.engine->loop().frameCount();
        const long drawn = o.platform->framesDrawn();
        const double cpu = cpuSeconds();
        const double start = o.platform->now();
        const SDL_TimerID timer = SDL_AddTimer(
            static_cast<Uint32>(seconds * 1000.0),
            [](Uint32, void*) -> Uint32 {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                return 0;
            },
            nullptr);
        o.engine->loop().run();
        SDL_RemoveTimer(timer);
        const double wall = o.platform->now() - start;
        state.counters["cpu_s_per_10s"] = (cpuSeconds() - cpu) / wall * 10.0;
        state.counters["cores"] = (cpuSeconds() - cpu) / wall;
        state.counters["draws_per_s"] = static_cast<double>(o.platform->framesDrawn() - drawn) / wall;
        state.counters["redrawn_px"] = static_cast<double>(o.platform->lastRedrawnPixels());
        state.counters["steps_per_s"] = static_cast<double>(o.engine->loop().frameCount() - frames) / wall;
    }
}
BENCHMARK(idleCpu)->Name("frame/idle")->Args({3, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(idleCpu)
    ->Name("frame/idle-level")
    ->Args({10, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(idleCpu)
    ->Name("frame/idle-newgame")
    ->Args({10, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
