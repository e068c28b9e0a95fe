#pragma once
// The level scene, loaded from its real scene file, on the shipped levels or on a small layout
// written into a temporary copy of the assets the scene needs.
#include "support/SessionGame.h"

#include "board/BoardGeometry.h"
#include "play/LevelController.h"
#include "play/TileIdentity.h"
#include "play/TilePlacer.h"
#include "scene/Api.h"
#include "session/SoundPreference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace testing_support {

// Layers from the bottom up: front-only T0/T3 on top, back-only B0/B3 in the bottom's first row,
// B10/B13 free from both sides, the middles blocked on both sides.
//   top    row 0: T0 T1 T2 T3          (covers bottom row 0)
//   bottom row 0: B0 B1 B2 B3
//   bottom row 1: B10 B11 B12 B13
inline constexpr const char* kTwelveTiles = "Twelve\n2\n2\n4\n4\n1111\n1111\n1\n4\n4\n1111\n";
// Two tiles side by side: one deal, one pair, one win.
inline constexpr const char* kTwoTiles = "Two\n1\n1\n2\n4\n11\n";
// Two tiles stacked: only the top one is ever free on the front.
inline constexpr const char* kStacked = "Stacked\n2\n1\n1\n4\n1\n1\n1\n4\n1\n";

struct LevelStart {
    bool single = false;
    bool secondSkin = false;
    std::string file = "d1";
    int number = 0;
    // A layout for "d1" and "s1" in a temporary asset folder; the shipped assets when empty.
    std::optional<std::string> layout = std::nullopt;
    HeadlessGame::PlatformMaker platform = nullptr;
};

class LevelSceneTest : public ::testing::Test {
protected:
    void TearDown() override { game_.reset(); }

    void start(const LevelStart& how) {
        std::string root = scene::Resources::defaultRoot();
        if (how.layout) {
            assets_ = std::make_unique<TempDir>();
            namespace fs = std::filesystem;
            for (const char* folder : {"scenes", "dialogs", "blocks", "Localization"})
                fs::copy(fs::path(root) / folder, assets_->path() / folder, fs::copy_options::recursive);
            fs::create_directories(assets_->path() / "Levels");
            for (const char* name : {"d1.txt", "s1.txt"})
                std::ofstream(assets_->path() / "Levels" / name) << *how.layout;
            root = assets_->str();
        }
        game_ = std::make_unique<SessionGame>(root, "English", how.platform);
        game::GameSession& s = session();
        s.buildCatalogue();
        s.choices.skin = how.secondSkin ? GameSettings::Skin::SummerNight : GameSettings::Skin::BambooWoods;
        s.choices.mode = how.single ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided;
        if (how.single)
            s.choices.single = {how.number, how.file.empty() ? "" : "s" + how.file.substr(1)};
        else
            s.choices.dual = {how.number, how.file};
        engine().prefs().setInt(GameSettings::kSoundKey, 1);
        engine().loader().loadSceneNow("dualSideGame");
    }

    scene::Engine& engine() { return game_->engine(); }
    scene::Driver& driver() { return game_->driver(); }
    SessionGame& game() { return *game_; }
    game::GameSession& session() { return game_->session(); }
    LevelController& controller() {
        return *engine().tree().findAny("Main Camera")->getComponent<LevelController>();
    }
    LevelModel& model() { return *controller().model(); }
    const BoardView& view() { return controller().view(); }
    int selectionCount() { return model().selected() ? 1 : 0; }

    std::string label(const std::string& name) {
        scene::GameObject* o = engine().tree().findAny(name);
        return o && o->getComponent<scene::TextLabel>() ? o->getComponent<scene::TextLabel>()->text()
                                                        : "<none>";
    }
    bool active(const std::string& name) { return engine().tree().find(name) != nullptr; }
    int count(const std::string& name) {
        int n = 0;
        for (const auto* root : engine().tree().roots()) n += root->name() == name && !root->dying() ? 1 : 0;
        return n;
    }
    scene::Animation& animationOf(const std::string& name) {
        return *engine().tree().findAny(name)->getComponent<scene::Animation>();
    }
    std::string side() { return model().side() == Side::Front ? "front" : "back"; }

    // The tile of layer, row and column, if it is still on the board.
    scene::GameObject* tileAt(int layer, int row, int column) {
        for (scene::GameObject* t : view().tiles())
            if (t && t->getComponent<TileIdentity>()->cell == BoardCell{layer, row, column}) return t;
        return nullptr;
    }
    struct TileParts {
        int layer, row, column, face, number;
    };
    TileParts partsOf(scene::GameObject* tile) {
        const auto* id = tile->getComponent<TileIdentity>();
        const int face = model().tiles()[static_cast<std::size_t>(id->number)].face;
        return {id->cell.layer, id->cell.row, id->cell.column, face, id->number};
    }
    // Gives a tile another face in the model (its look stays; the name follows).
    void setFace(scene::GameObject* tile, int face) {
        const auto* id = tile->getComponent<TileIdentity>();
        model().setFace(id->number, face);
        tile->setName(TilePlacer::tileName(id->cell, face, id->number));
    }
    // Faces for every tile of the twelve-tile board, unique unless given: {layer, row, column, face}.
    void arrangeFaces(std::initializer_list<std::array<int, 4>> faces) {
        int next = 1;
        for (scene::GameObject* t : view().tiles())
            if (t) setFace(t, next++);
        for (const auto& f : faces) setFace(tileAt(f[0], f[1], f[2]), f[3]);
    }
    bool freeFrom(Side side, int layer, int row, int column) {
        return model().board().playable({layer, row, column}, side, PlayMode::DoubleSided);
    }

    // The screen point over the middle of the tile's visible face.
    scene::Vec2 screenPointOf(scene::GameObject* tile) {
        const float s = tile->transform().lossyScale().y;
        const scene::Vec3 top =
            tile->transform().position() + scene::Vec3(0.0f, BoardGeometry::kYSize * 0.5f * s, 0.0f);
        const scene::Vec3 p = engine().world().mainCamera()->worldToScreenPoint(top);
        return {p.x, p.y};
    }
    // A whole tap on a tile; the tap ends in the second frame.
    void tapTile(scene::GameObject* tile) { driver().tapAt(screenPointOf(tile)); }
    void tapAtFrames(scene::Vec2 p) { driver().tapAt(p); }
    // Taps and waits until the pyramid has stopped turning.
    void swipe(const std::string& direction) { driver().swipe(direction, driver().screenCenter()); }
    void settle() {
        for (int i = 0;
             i < 120 && engine().loop().anyAnimationPlaying(*engine().tree().findAny("LevelContainer")); ++i)
            driver().frame();
    }
    void dismissGestures() {
        if (active("Gestures")) {
            ASSERT_TRUE(driver().tap("Gestures"));
        }
    }
    int sounds(const std::string& object) { return game().playCount(object); }

private:
    std::unique_ptr<TempDir> assets_;
    std::unique_ptr<SessionGame> game_;
};

} // namespace testing_support
