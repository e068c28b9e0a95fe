// What the desktop loop would present first of each scene: the real run loop, headless, with a
// platform that notes the scene at every draw.
#include "support/TempDir.h"

#include "app/common/Session.h"
#include "scene/Api.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Steps 1/60 s per frame; asks `next` before each frame whether to go on.
class LoopPlatform : public scene::HeadlessPlatform {
public:
    using scene::HeadlessPlatform::HeadlessPlatform;
    // Both callbacks and the engine pointer must be set before the loop runs, since they are
    // called and dereferenced unchecked. The pointer cannot come through the constructor, because
    // the engine itself is built on this platform.
    std::function<bool(scene::Engine&)> next;
    std::function<void(scene::Engine&)> drawn;
    scene::Engine* engine = nullptr;

    // The clock advances here alone, so now() stays constant within a frame and the run does not
    // depend on real time. Returning false ends the loop.
    bool pollInput(scene::InputFrame&) override {
        t_ += 1.0 / 60.0;
        return next(*engine);
    }
    double now() const override { return t_; }
    void render(const scene::RenderWorld&, bool) override { drawn(*engine); }

private:
    double t_ = 0.0;
};

// What one scene showed at its first draw. The defaults for readiness, tiles and check mark are
// the failing values, so a record left unfilled cannot pass.
struct FirstDraw {
    bool ready = false;
    std::map<std::string, std::string> labels;
    size_t tiles = 0;
    bool checkMarkShown = true;
};

// The marker text tells a missing object or label component apart from a label that is present but
// empty.
std::string labelText(scene::Engine& e, const char* name) {
    scene::GameObject* o = e.tree().findAny(name);
    auto* label = o ? o->getComponent<scene::TextLabel>() : nullptr;
    return label ? label->text() : "<no label>";
}

TEST(FirstFrame, EachSceneIsFirstDrawnAfterItsSetUpsAndFirstSteps) {
    testing_support::TempDir data;
    LoopPlatform platform(data.str());
    scene::Engine engine(platform);
    const auto session = app::openSession(engine);
    engine.random().seed(99);
    platform.engine = &engine;

    std::map<std::string, FirstDraw> first;
    int framesInScene = 0;
    std::string scene;
    platform.next = [&](scene::Engine& e) {
        // A new scene name restarts the count, so the requests below fall in the third frame of
        // their own scene.
        if (e.loader().sceneName() != scene) scene = e.loader().sceneName(), framesInScene = 0;
        ++framesInScene;
        // Each hand-over is asked for in a frame of the scene before, as a button's routine would.
        if (framesInScene == 3 && scene == "mainmenu") e.loader().loadScene("newGame");
        if (framesInScene == 3 && scene == "newGame") e.loader().loadScene("dualSideGame");
        // Ends once the level has been drawn. The limit of 600 frames, ten seconds of loop time,
        // stops a run that never gets there.
        return !first.contains("dualSideGame") && e.loop().frameCount() < 600;
    };
    platform.drawn = [&](scene::Engine& e) {
        // Later draws of a scene are ignored, since they could hide a first picture that was
        // incomplete.
        if (first.contains(e.loader().sceneName())) return;
        FirstDraw& d = first[e.loader().sceneName()];
        d.ready = e.loader().sceneReady();
        for (const char* name :
             {"playText", "backText", "skinNameText", "gameModeText", "CurrentLevelNumberMesh",
              "freePairText", "blockCountText", "shuffleCountText", "time"})
            d.labels[name] = labelText(e, name);
        d.tiles = e.tree().findAllWithTag("block").size();
        d.checkMarkShown = e.tree().find("gui_checkbox") != nullptr;
    };

    ASSERT_TRUE(app::startGame(engine));
    engine.loop().run();

    // These checks come before the lookups below, because operator[] on the map would quietly add
    // a default record for a scene that was never drawn.
    ASSERT_TRUE(first.contains("splash"));
    ASSERT_TRUE(first.contains("mainmenu"));
    ASSERT_TRUE(first.contains("newGame"));
    ASSERT_TRUE(first.contains("dualSideGame"));
    for (const auto& [name, d] : first) EXPECT_TRUE(d.ready) << name;

    const FirstDraw& menu = first["newGame"];
    EXPECT_EQ(menu.labels.at("playText"), "Play");
    EXPECT_EQ(menu.labels.at("backText"), "Back");
    EXPECT_EQ(menu.labels.at("gameModeText"), "Double-sided");
    EXPECT_EQ(menu.labels.at("CurrentLevelNumberMesh"), "1 / 40");
    EXPECT_FALSE(menu.checkMarkShown) << "the first level is not solved on fresh data";
    EXPECT_GT(menu.tiles, 0u) << "the previews stand";

    const FirstDraw& level = first["dualSideGame"];
    EXPECT_GT(level.tiles, 0u);
    // Label and tile count come from the same draw, so a count text that lags one frame behind the
    // board fails here.
    EXPECT_EQ(level.labels.at("blockCountText"), std::to_string(level.tiles));
    EXPECT_NE(level.labels.at("freePairText"), "0");
    EXPECT_EQ(level.labels.at("shuffleCountText"), "3");
    EXPECT_EQ(level.labels.at("time"), "00:00:00");
}

} // namespace
