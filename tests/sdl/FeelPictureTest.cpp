// The level's own looks drawn by the real renderer offscreen, in both skins: the far side's tiles
// seen through gaps come out darker than the same tiles drawn clear, the badge shows each side, an
// undone pair grows back, and a cleared board bursts behind the win dialog. TESSORA_TEST_SHOTS=folder
// keeps the pictures.
#include "PictureGrey.h"
#include "support/TempDir.h"

#include "app/common/LevelBot.h"
#include "app/common/Session.h"
#include "board/BoardGeometry.h"
#include "play/FarSideHaze.h"
#include "play/LevelController.h"
#include "play/LevelModel.h"
#include "play/TileAppear.h"
#include "play/TileIdentity.h"
#include "play/WinBurst.h"
#include "scene/Api.h"
#include "scene/Driver.h"
#include "scene/gl/PngFile.h"
#include "scene/sdl/SdlPlatform.h"
#include "session/GameSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using picture_test::greyAt;

// Plays one level per case through the real SDL renderer and judges it from PNG frames it has
// saved. The test compares hazed far tiles with the same tiles drawn clear on both sides of the
// board, then removes and undoes a pair, and at last lets the bot play the level out and compares
// frames with and without the win burst. The stages share one engine, driver and controller and
// depend on their order: the far-tile loop leaves the back up, the undo stage turns the front up
// again, and the bot starts from the board that the undo restored.
struct Case {
    const char* name;
    bool nightSkin;
    const char* level;
    const char* language = "English";
};

class FeelPicture : public ::testing::TestWithParam<Case> {};

TEST_P(FeelPicture, FarTilesDrawDarkerTheBadgeShowsEachSideAndTheEffectsDraw) {
    const Case c = GetParam();
    // The final 0 keeps a value already set in the environment, so a run can choose another video
    // driver from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TempDir data, temp;
    // Unset, the pictures go to the test's own temporary folder. In a shared folder the case name
    // in the prefix keeps the cases apart, as in bambooLotus-front.png and nightLotus-front.png.
    const char* keep = std::getenv("TESSORA_TEST_SHOTS");
    const std::string folder = keep ? std::string(keep) : temp.str();
    const std::string prefix = folder + "/" + c.name;
    std::string error;
    auto platform = scene::makeSdlPlatform(data.str(), std::string(c.language), error);
    ASSERT_TRUE(platform) << error;
    scene::Engine engine(*platform);
    scene::Driver driver(engine);
    const auto session = app::openSession(engine);
    ASSERT_TRUE(app::selectLevel(*session, c.level, false, error)) << error;
    session->choices.skin = c.nightSkin ? GameSettings::Skin::SummerNight : GameSettings::Skin::BambooWoods;
    engine.loader().loadSceneNow("dualSideGame");
    driver.frames(40);
    ASSERT_TRUE(driver.tap("Gestures"));
    driver.frames(30);
    scene::GameObject* turner = engine.tree().find("LevelContainer");
    ASSERT_NE(turner, nullptr);
    // Steps frames until nothing under the level container is animating. The cap of 240 frames
    // keeps an animation that never ends from hanging the test.
    auto settle = [&] {
        for (int i = 0; i < 240 && engine.loop().anyAnimationPlaying(*turner); ++i) driver.frame();
        driver.frames(2);
    };
    auto* controller = engine.tree().find("Main Camera")->getComponent<LevelController>();
    const LevelModel* model = controller->model();
    ASSERT_NE(model, nullptr);
    // Entries can be null, so the loops below test each pointer before they use it.
    const std::vector<scene::GameObject*>& tiles = controller->view().tiles();
    const scene::Camera* camera = engine.world().mainCamera();
    auto screenOf = [&](const scene::GameObject* tile) {
        const float s = tile->transform().lossyScale().y;
        // The face the eye sees is the upper one, whichever side is up.
        const scene::Vec3 face =
            tile->transform().position() + scene::Vec3(0.0f, BoardGeometry::kYSize * 0.5f * s, 0.0f);
        const scene::Vec3 p = camera->worldToScreenPoint(face);
        return scene::Vec2(p.x, p.y);
    };
    // The colours are compared exactly, so a tile with any shade between clear and haze does not
    // count as hazed.
    auto isHazed = [](const scene::GameObject* t) {
        return t->getComponent<scene::MeshRenderer>()->material.color == FarSideHaze::kHaze;
    };

    // Counted over both sides, because one side alone may show no far tile. The loop passes over
    // such a side, and the check after it fails only if neither side had one.
    int darker = 0;
    for (const char* sideName : {"front", "back"}) {
        SCOPED_TRACE(sideName);
        if (std::string(sideName) == "back") {
            driver.swipe("left", driver.screenCenter());
            // Twelve frames catch the board in the middle of its turn; settle() then lets the turn
            // finish before the side is judged.
            driver.frames(12);
            ASSERT_TRUE(platform->screenshot(engine.world(), prefix + "-turning.png"));
            settle();
        }
        const std::string shot = prefix + "-" + sideName + ".png";
        ASSERT_TRUE(platform->screenshot(engine.world(), shot));
        EXPECT_TRUE(engine.tree().find(std::string(sideName) == "front" ? "sideFront" : "sideBack"));

        // Far tiles that show their face to the eye, drawn again clear: each is lighter so.
        std::vector<scene::GameObject*> far;
        // The pick at the tile's own face point leaves out tiles covered by another. A covered
        // tile would have the same pixels in both pictures and could not come out darker.
        for (scene::GameObject* t : tiles)
            if (t && isHazed(t) && engine.world().pick(screenOf(t)) == t) far.push_back(t);
        if (far.empty()) continue;
        for (scene::GameObject* t : far)
            t->getComponent<scene::MeshRenderer>()->setColor(FarSideHaze::kClear);
        const std::string clearShot = temp.str() + "/clear.png";
        ASSERT_TRUE(platform->screenshot(engine.world(), clearShot));
        // The haze goes back on at once, so that the rest of the test runs with the tiles coloured
        // as the game left them.
        for (scene::GameObject* t : far) t->getComponent<scene::MeshRenderer>()->setColor(FarSideHaze::kHaze);
        // This file was written before the tiles were cleared, so it still holds the hazed state.
        const scene::Image hazed = scene::PngFile::read(shot);
        const scene::Image clear = scene::PngFile::read(clearShot);
        for (scene::GameObject* t : far) {
            // Each grey is a mean from 0 to 1 over nine by nine pixels. If the clear tile measures
            // 0.70, the hazed one must stay below 0.56, so a barely visible change is not enough.
            const double h = greyAt(hazed, screenOf(t)), k = greyAt(clear, screenOf(t));
            EXPECT_LT(h, 0.8 * k) << t->name();
            ++darker;
        }
    }
    EXPECT_GT(darker, 0) << c.level << " shows far tiles through its gaps";

    // Back on the front: a free pair taken and put back, shot while it grows.
    driver.swipe("right", driver.screenCenter());
    settle();
    // The side is read from the model at each call, so the answer holds for the side that is up at
    // that moment. That is why the board is turned to the front first.
    auto freeUp = [&](const scene::GameObject* tile) {
        return model->board().playable(tile->getComponent<TileIdentity>()->cell, model->side(),
                                       PlayMode::DoubleSided);
    };
    // A tile's number is its index in the model's tile list, so two tiles match when the faces
    // stored there are equal.
    auto faceOf = [&](const scene::GameObject* tile) {
        return model->tiles()[static_cast<std::size_t>(tile->getComponent<TileIdentity>()->number)].face;
    };
    std::vector<scene::GameObject*> pair;
    // Takes the first free matching pair in tile order. The break leaves only the inner loop; the
    // outer one stops because pair is no longer empty. A null or blocked tiles[i] fails the inner
    // condition at once, and starting j at i + 1 keeps a tile from being paired with itself.
    for (std::size_t i = 0; i < tiles.size() && pair.empty(); ++i)
        for (std::size_t j = i + 1; tiles[i] && freeUp(tiles[i]) && j < tiles.size(); ++j)
            if (tiles[j] && faceOf(tiles[j]) == faceOf(tiles[i]) && freeUp(tiles[j])) {
                pair = {tiles[i], tiles[j]};
                break;
            }
    ASSERT_EQ(pair.size(), 2u);
    // Noted before the taps, because after the undo the tile is looked up by its number and not
    // through the old pointer.
    const int numbers[2] = {pair[0]->getComponent<TileIdentity>()->number,
                            pair[1]->getComponent<TileIdentity>()->number};
    driver.tapAt(screenOf(pair[0]));
    driver.frames(2);
    driver.tapAt(screenOf(pair[1]));
    driver.frames(8);
    ASSERT_TRUE(platform->screenshot(engine.world(), prefix + "-removing.png"));
    // Gives the removal time to run out before the undo is tapped.
    driver.wait(0.6f);
    ASSERT_TRUE(driver.tap("undo_button"));
    // Few frames on purpose: the tile must be back, yet still carry the component that makes it
    // grow.
    driver.frames(3);
    scene::GameObject* back = controller->view().tile(numbers[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->getComponent<TileAppear>(), nullptr);
    ASSERT_TRUE(platform->screenshot(engine.world(), prefix + "-undo-growing.png"));
    driver.wait(0.4f);

    // The whole level by the bot's hand; a win bursts over the dialog's first frames.
    app::BotOptions options;
    options.useHints = true;
    const app::BotResult result = app::LevelBot(engine, options).play();
    // The bot need not win. With any other result there is no burst to look at, and the test ends
    // with the checks made so far.
    if (result.result != "win") return;
    ASSERT_NE(engine.tree().find(WinBurst::kName), nullptr);
    driver.frames(12);
    const std::string burstShot = prefix + "-win-burst.png";
    ASSERT_TRUE(platform->screenshot(engine.world(), burstShot));

    // The dialog reads as if there were no burst: its panel's pixels are those of the same frame
    // drawn without the sparks, while the sparks show elsewhere.
    scene::GameObject* burst = engine.tree().find(WinBurst::kName);
    ASSERT_NE(burst, nullptr);
    scene::GameObject* dialog = engine.tree().find("winMessage");
    ASSERT_NE(dialog, nullptr);
    const scene::GameObject* panel = dialog->child("panel");
    ASSERT_NE(panel, nullptr);
    // No frame is stepped between the two pictures, so the hidden burst is what sets them apart. A
    // step would also move other things and count them as changes.
    burst->setActive(false);
    const std::string plainShot = temp.str() + "/no-burst.png";
    ASSERT_TRUE(platform->screenshot(engine.world(), plainShot));
    burst->setActive(true);
    const scene::Image withBurst = scene::PngFile::read(burstShot);
    const scene::Image without = scene::PngFile::read(plainShot);
    // Equal sizes let one index address the same pixel in both buffers.
    ASSERT_EQ(withBurst.rgba.size(), without.rgba.size());
    // The panel's screen rectangle, a little inside its rounded corners (rows top first).
    const scene::Vec3 size = panel->getComponent<scene::MeshRenderer>()->size;
    // The bounds start inside out, so the first corner replaces all four of them.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (float x : {-0.45f, 0.45f})
        for (float y : {-0.45f, 0.45f}) {
            const scene::Vec3 p =
                camera->worldToScreenPoint(panel->transform().transformPoint({x * size.x, y * size.y, 0.0f}));
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            // Turns y up into a row from the top: with a height of 1000, a p.y of 900 becomes row
            // 99.
            y0 = std::min(y0, static_cast<float>(withBurst.height) - 1.0f - p.y);
            y1 = std::max(y1, static_cast<float>(withBurst.height) - 1.0f - p.y);
        }
    // Rounded inwards, so that a pixel only partly within the rectangle counts as outside: 100.2
    // to 899.7 becomes 101 to 899.
    const int left = static_cast<int>(std::ceil(x0)), right = static_cast<int>(std::floor(x1));
    const int top = static_cast<int>(std::ceil(y0)), bottom = static_cast<int>(std::floor(y1));
    int changedInPanel = 0, changedOutside = 0;
    for (int y = 0; y < withBurst.height; ++y)
        for (int x = 0; x < withBurst.width; ++x) {
            const auto at = static_cast<std::size_t>((y * withBurst.width + x) * 4);
            int most = 0;
            // Takes the largest change among red, green and blue; the fourth byte, alpha, is left
            // out. Changes of one or two steps are then ignored, as the panel's count has to be
            // exactly zero.
            for (std::size_t k = 0; k < 3; ++k)
                most = std::max(most, std::abs(int{withBurst.rgba[at + k]} - int{without.rgba[at + k]}));
            if (most <= 2) continue;
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            ++(inside ? changedInPanel : changedOutside);
        }
    // A burst that drew nothing would also leave the panel unchanged, so the next check asks for
    // more than 1000 changed pixels around it.
    EXPECT_EQ(changedInPanel, 0) << "the burst is drawn over the win dialog";
    EXPECT_GT(changedOutside, 1000) << "the burst does not show around the dialog";
    // Part of the burst's time has already passed, so a full kSeconds more outlasts it, and its
    // object must have left the tree.
    driver.wait(WinBurst::kSeconds);
    EXPECT_EQ(engine.tree().find(WinBurst::kName), nullptr);
}

// The case name becomes part of the test's name, so it must be unique and, as GoogleTest demands,
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, FeelPicture,
                         ::testing::Values(Case{"bambooLotus", false, "d1"}, Case{"nightLotus", true, "d1"},
                                           Case{"bambooFrost", false, "d23"}, Case{"nightFrost", true, "d23"},
                                           // The badge's and the caption's words in longer languages.
                                           Case{"germanLotus", false, "d1", "German"},
                                           Case{"russianFrost", true, "d23", "Russian"}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
