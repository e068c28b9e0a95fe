#pragma once
// Game runs for the menu tests: the real scenes, headless, on a data folder that can outlive one
// engine, so that a "restart" is a new engine and a new session on the same folder.
#include "support/TempDir.h"

#include "app/common/Session.h"
#include "scene/Api.h"
#include "scene/Driver.h"
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Log.h"
#include "scene/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace menu_tests {

// One run of the game: a new engine and a new session, as at process start.
class GameRun {
public:
    explicit GameRun(const std::string& dataDir,
                     const std::string& assetRoot = scene::Resources::defaultRoot(),
                     const std::string& language = "English")
        : platform_(dataDir, language), engine_(platform_, assetRoot), driver_(engine_),
          session_(app::openSession(engine_)) {
        engine_.random().seed(4242);
    }

    game::GameSession& session() { return *session_; }
    scene::Engine& engine() { return engine_; }
    scene::Driver& driver() { return driver_; }
    scene::HeadlessAudio& audio() { return platform_.headlessAudio(); }
    scene::HeadlessDevice& device() { return platform_.headlessDevice(); }
    scene::HeadlessPlatform& platform() { return platform_; }

    // The first scene, as a run starts.
    void start() { engine_.loader().loadSceneNow(app::kFirstScene); }
    // Straight into a scene (its set-ups run in the first frame).
    void open(const std::string& scene) {
        engine_.loader().loadSceneNow(scene);
        driver_.frame();
    }
    // From the splash to the main menu, as a player sees it.
    void toMainMenu() {
        start();
        driver_.wait(2.1f);
        ASSERT_EQ(engine_.loader().sceneName(), "mainmenu");
    }

    // Sound starts of objects with this name, in order: "play" or "stop".
    std::vector<std::string> soundLog(const std::string& objectName) const {
        std::vector<std::string> out;
        for (const auto& e : const_cast<GameRun*>(this)->audio().events)
            if (e.object == objectName)
                out.push_back(e.kind == scene::SoundEvent::Kind::Play ? "play" : "stop");
        return out;
    }
    int plays(const std::string& objectName) const {
        const auto log = soundLog(objectName);
        return static_cast<int>(std::count(log.begin(), log.end(), "play"));
    }
    // Every sound event as "object:play" / "object:stop", in order.
    std::vector<std::string> allSounds() const {
        std::vector<std::string> out;
        for (const auto& e : const_cast<GameRun*>(this)->audio().events)
            out.push_back(e.object + (e.kind == scene::SoundEvent::Kind::Play ? ":play" : ":stop"));
        return out;
    }

    std::string label(const std::string& objectName) const {
        scene::GameObject* o = engine_.tree().findAny(objectName);
        auto* l = o ? o->getComponent<scene::TextLabel>() : nullptr;
        return l ? l->text() : "<no label>";
    }
    bool active(const std::string& objectName) const { return engine_.tree().find(objectName) != nullptr; }

    void tap(const std::string& objectName) { ASSERT_TRUE(driver_.tap(objectName)) << objectName; }
    void key(scene::Key k) { driver_.key(k); }
    // Root objects of the scene with this name, not being destroyed.
    int roots(const std::string& name) const {
        int n = 0;
        for (const auto* r : engine_.tree().roots()) n += r->name() == name && !r->dying() ? 1 : 0;
        return n;
    }
    scene::Animation* animation(const std::string& objectName) const {
        scene::GameObject* o = engine_.tree().findAny(objectName);
        return o ? o->getComponent<scene::Animation>() : nullptr;
    }
    std::string playingClip(const std::string& objectName) const {
        auto* a = animation(objectName);
        return a && a->isPlaying() ? a->currentClip() : "";
    }

private:
    scene::HeadlessPlatform platform_;
    scene::Engine engine_;
    scene::Driver driver_;
    std::unique_ptr<game::GameSession> session_;
};

// A copy of the assets in which some level layouts are replaced: {"d1", "Two\n1\n1\n2\n4\n11\n"}.
class AssetCopy {
public:
    explicit AssetCopy(std::initializer_list<std::pair<std::string, std::string>> layouts) {
        namespace fs = std::filesystem;
        const fs::path from = scene::Resources::defaultRoot();
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != "sounds" && entry.path().filename() != "textures")
                fs::copy(entry.path(), dir_.path() / entry.path().filename(), fs::copy_options::recursive);
        for (const auto& [name, text] : layouts)
            std::ofstream(dir_.path() / "Levels" / (name + ".txt")) << text;
    }
    std::string root() const { return dir_.str(); }

private:
    testing_support::TempDir dir_;
};

// Two tiles side by side: one pair, a win in two taps.
inline constexpr const char* kTwoTiles = "Two\n1\n1\n2\n4\n11\n";

} // namespace menu_tests
