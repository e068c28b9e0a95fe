// The real level scene drawn offscreen while a pair goes away and while a hinted pair turns: every
// tile that does not move looks as it did on the settled board, in both skins.
#include "PictureGrey.h"
#include "support/TempDir.h"

#include "app/common/LevelBot.h"
#include "app/common/Session.h"
#include "board/BoardGeometry.h"
#include "play/FreeMark.h"
#include "play/HintTurn.h"
#include "play/LevelController.h"
#include "play/LevelModel.h"
#include "play/TileIdentity.h"
#include "play/TileRemoval.h"
#include "scene/Api.h"
#include "scene/Driver.h"
#include "scene/gl/PngFile.h"
#include "scene/sdl/SdlPlatform.h"
#include "session/GameSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using picture_test::greyAt;

// Each case opens a session, loads the level scene through the driver, turns the pyramid over if
// asked, and writes two PNG files, one of the board at rest and one in mid-movement. A removal
// takes the settled picture before its taps, but a hint takes it after the turn has ended. Both
// branches fill the same set of moving tiles and the same map of marks. The comparison at the end
// serves both: it reads the pictures back and measures the grey at the same screen points.
struct Case {
    const char* name;
    bool nightSkin;
    bool hint; // a hinted pair turning instead of a pair going away
    bool back; // played on the back of the pyramid
};

class SteadyPicture : public ::testing::TestWithParam<Case> {};

TEST_P(SteadyPicture, TilesThatDoNotMoveKeepTheirLook) {
    const Case c = GetParam();
    // The last argument 0 keeps a driver already set in the environment. Both variables must be
    // set before the platform is made, since SDL reads them when it starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TempDir data, temp;
    // TESSORA_TEST_SHOTS=folder keeps the two pictures for a look.
    const char* keep = std::getenv("TESSORA_TEST_SHOTS");
    const std::string folder = keep ? std::string(keep) : temp.str();
    std::string error;
    auto platform = scene::makeSdlPlatform(data.str(), std::string("English"), error);
    ASSERT_TRUE(platform) << error;
    {
        // Session, driver and engine live in this inner block, so they are destroyed while the
        // platform still exists.
        scene::Engine engine(*platform);
        scene::Driver driver(engine);
        const auto session = app::openSession(engine);
        ASSERT_TRUE(app::selectLevel(*session, "d1", false, error)) << error;
        // Set before the scene is loaded, so that it starts in this case's skin.
        session->choices.skin =
            c.nightSkin ? GameSettings::Skin::SummerNight : GameSettings::Skin::BambooWoods;
        engine.loader().loadSceneNow("dualSideGame");
        driver.frames(40); // the button bar slides in
        ASSERT_TRUE(driver.tap("Gestures"));
        driver.frames(30);
        scene::GameObject* pyramid = engine.tree().find("LevelContainer");
        ASSERT_NE(pyramid, nullptr);
        // Stops after 240 frames at the latest, so an animation that never ends cannot hang the
        // test.
        auto settle = [&] {
            for (int i = 0; i < 240 && engine.loop().anyAnimationPlaying(*pyramid); ++i) driver.frame();
        };
        if (c.back) {
            driver.swipe("left", driver.screenCenter());
            // settle() asks about animations before it draws its first frame, so the turn needs
            // these frames to begin; otherwise settle() could return at once.
            driver.frames(2);
            settle();
        }

        auto* controller = engine.tree().find("Main Camera")->getComponent<LevelController>();
        ASSERT_NE(controller, nullptr);
        const LevelModel* model = controller->model();
        ASSERT_NE(model, nullptr);
        const std::vector<scene::GameObject*>& tiles = controller->view().tiles();
        auto faceOf = [&](const scene::GameObject* tile) {
            return model->tiles()[static_cast<std::size_t>(tile->getComponent<TileIdentity>()->number)].face;
        };
        // The side is read from the model at each call, so after the swipe this answers for the
        // back.
        auto freeUp = [&](const scene::GameObject* tile) {
            return model->board().playable(tile->getComponent<TileIdentity>()->cell, model->side(),
                                           PlayMode::DoubleSided);
        };
        const scene::Camera* camera = engine.world().mainCamera();
        // Gives the screen point at the middle of the tile's upper face. The half height is added
        // along the world's y axis, not the tile's own, so it still points up when the pyramid is
        // turned over. It follows the world scale, so for a tile shrunk to nothing the point falls
        // on its centre.
        auto screenOf = [&](const scene::GameObject* tile) {
            const float s = tile->transform().lossyScale().y;
            const scene::Vec3 top =
                tile->transform().position() + scene::Vec3(0.0f, BoardGeometry::kYSize * 0.5f * s, 0.0f);
            const scene::Vec3 p = camera->worldToScreenPoint(top);
            return scene::Vec2(p.x, p.y);
        };

        // A free pair of the side up, for the removal; the hint finds its own.
        std::vector<scene::GameObject*> pair;
        // Entries can be null and are skipped. A tile without a free partner leaves the pair empty
        // and the search goes on with the next one.
        for (std::size_t i = 0; i < tiles.size() && pair.size() < 2; ++i) {
            scene::GameObject* a = tiles[i];
            if (!a || !freeUp(a)) continue;
            for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                scene::GameObject* b = tiles[j];
                if (!b) continue;
                if (faceOf(b) == faceOf(a) && freeUp(b)) {
                    // Both are stored at once, so the size is either 0 or 2, and 2 also ends the
                    // outer loop.
                    pair = {a, b};
                    break;
                }
            }
        }
        ASSERT_EQ(pair.size(), 2u) << "the deal has a free pair on the side up";

        // A tile that became free shows its mark: that is a change of its own.
        std::map<const scene::GameObject*, std::pair<bool, bool>> marks;
        // A tile without the component counts as unmarked on both sides, so a mark that is added
        // later also shows up as a difference.
        auto markOf = [](const scene::GameObject* tile) {
            const FreeMark* mark = FreeMark::of(*tile);
            return mark ? std::pair(mark->front(), mark->back()) : std::pair(false, false);
        };
        // The case name keeps the cases from overwriting each other's pictures in a shared folder.
        const std::string settledFile = folder + "/" + c.name + "-settled.png";
        const std::string duringFile = folder + "/" + c.name + "-during.png";
        // Marks are recorded together with the picture, so that both describe the same moment.
        auto shootSettled = [&] {
            for (const scene::GameObject* t : tiles)
                if (t) marks[t] = markOf(t);
            return platform->screenshot(engine.world(), settledFile);
        };
        std::set<const scene::GameObject*> moving;
        if (c.hint) {
            // The hint may turn the pyramid to its pair first; the settled board is the one after
            // the pair's half turn.
            ASSERT_TRUE(driver.tap("help_button"));
            auto turning = [&] {
                std::set<const scene::GameObject*> found;
                for (const scene::GameObject* t : tiles)
                    if (t && t->getComponent<HintTurn>()) found.insert(t);
                return found;
            };
            // The step expression still draws a frame after the pair has been found, so with the
            // six frames below the picture is taken seven frames after the turn was first seen.
            for (int i = 0; i < 240 && moving.empty(); ++i, driver.frame()) moving = turning();
            ASSERT_EQ(moving.size(), 2u) << "the hinted pair turns";
            driver.frames(6);
            ASSERT_TRUE(platform->screenshot(engine.world(), duringFile));
            // Waits for both the pair's own turn and any animation of the pyramid, since either
            // would leave the board unsettled.
            for (int i = 0; i < 240 && (!turning().empty() || engine.loop().anyAnimationPlaying(*pyramid));
                 ++i)
                driver.frame();
            // The wait above also ends at its limit of 240 frames; this tells a finished turn from
            // one that ran out of time.
            ASSERT_TRUE(turning().empty());
            ASSERT_TRUE(shootSettled());
        } else {
            ASSERT_TRUE(shootSettled());
            driver.tapAt(screenOf(pair[0]));
            driver.frames(2);
            driver.tapAt(screenOf(pair[1]));
            driver.frames(2);
            // The component on both tiles shows that the two taps were taken as a match; without
            // it the second picture would show a board where nothing goes away.
            ASSERT_TRUE(pair[0]->getComponent<TileRemoval>() && pair[1]->getComponent<TileRemoval>())
                << "the pair is going";
            moving = {pair[0], pair[1]};
            driver.frames(10); // shrunk to nothing, not yet gone
            ASSERT_TRUE(platform->screenshot(engine.world(), duringFile));
        }
        const scene::Image settled = scene::PngFile::read(settledFile);
        const scene::Image during = scene::PngFile::read(duringFile);

        // Tiles well away from the moving ones on screen: nothing of those is drawn over them.
        std::vector<scene::Vec2> movingAt;
        for (const auto* t : moving) movingAt.push_back(screenOf(t));
        // The distance scales with the picture: at a width of 1000 pixels, tiles less than 120
        // pixels from a moving one are left out.
        const float apart = static_cast<float>(settled.width) * 0.12f;
        int compared = 0, changed = 0;
        double worst = 0.0;
        std::string worstTile;
        for (const scene::GameObject* tile : tiles) {
            if (!tile || moving.contains(tile)) continue;
            const scene::Vec2 at = screenOf(tile);
            bool near = false;
            for (scene::Vec2 m : movingAt) near = near || glm::length(at - m) < apart;
            // Hidden under another tile, or marked free since: a change of its own.
            if (near || engine.world().pick(at) != tile || marks[tile] != markOf(tile)) continue;
            // One point serves both pictures, which holds only because neither the tile nor the
            // camera has moved between them.
            const double before = greyAt(settled, at), now = greyAt(during, at);
            ++compared;
            if (std::abs(now - before) > 0.01) ++changed;
            if (std::abs(now - before) > worst) worst = std::abs(now - before), worstTile = tile->name();
        }
        // Without this, a run in which the filters left out every tile would pass with a worst
        // difference of 0.
        EXPECT_GT(compared, 10);
        EXPECT_LT(worst, 0.01) << c.name << ": " << worstTile << " changed its grey while others moved ("
                               << changed << " of " << compared << " tiles changed)";
    }
}

// Two skins, removal or hint, and front or back give the eight cases. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , SteadyPicture,
    ::testing::Values(Case{"bambooRemoval", false, false, false}, Case{"nightRemoval", true, false, false},
                      Case{"bambooHint", false, true, false}, Case{"nightHint", true, true, false},
                      Case{"bambooRemovalBack", false, false, true},
                      Case{"nightRemovalBack", true, false, true}, Case{"bambooHintBack", false, true, true},
                      Case{"nightHintBack", true, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
