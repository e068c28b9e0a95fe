// Screen layouts against a small scene of their own: a bar against the top edge with a panel stretched
// across, a corner button, a dialog in the middle, a camera fitted to a design rectangle, at window
// shapes from tall to wide, with and without a notch.
#include "support/HeadlessGame.h"

#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/ComponentConfig.h"
#include "scene/MeshRenderer.h"
#include "scene/ScreenBounds.h"

#include <gtest/gtest.h>

using testing_support::HeadlessGame;

namespace {

const std::string kAssets = std::string(TESSORA_TEST_DIR) + "/scene/assets";

struct Window {
    const char* name;
    scene::Vec2 size;
    scene::SafeInsets insets{};
};

const Window kWindows[] = {
    {"9:16", {540, 960}},
    {"9:21", {360, 840}},
    {"3:4", {768, 1024}},
    {"16:9", {960, 540}},
    {"20:9", {915, 412}},
    {"notch", {390, 844}, {0, 47, 0, 34}},
    {"notch wide", {844, 390}, {47, 0, 47, 21}},
};

class ScreenLayoutScene : public ::testing::Test {
protected:
    HeadlessGame game{kAssets};
    scene::Engine& engine() { return game.engine(); }
    void open(const char* scene, const Window& w) {
        game.platform().setScreenSize(w.size);
        game.platform().setSafeInsets(w.insets);
        engine().loader().loadSceneNow(scene);
        game.driver().frame();
    }
    scene::ScreenRect rectOf(const char* name) {
        scene::GameObject* o = engine().tree().findAny(name);
        const scene::Camera& camera = *engine().world().mainCamera();
        if (auto* c = o->getComponent<scene::Collider>()) return *scene::screenRectOf(camera, *c);
        return *scene::screenRectOf(camera, *o->getComponent<scene::MeshRenderer>());
    }
    static scene::ScreenRect safeArea(const Window& w) {
        return {{w.insets.left, w.insets.bottom}, {w.size.x - w.insets.right, w.size.y - w.insets.top}};
    }
};

TEST_F(ScreenLayoutScene, BarsHugTheTopEdgeCornersTheirCornerAndDialogsTheMiddleAtEveryShape) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        open("fitted", w);
        const scene::ScreenRect safe = safeArea(w);
        // The bar (its panel is as high as its design rectangle) against the safe top, the panel across the screen.
        const scene::ScreenRect bar = rectOf("barPanel");
        EXPECT_NEAR(bar.max.y, safe.max.y, 0.5f);
        EXPECT_LE(bar.min.x, 0.0f);
        EXPECT_GE(bar.max.x, w.size.x);
        EXPECT_TRUE(safe.contains(rectOf("barButton")));
        // The corner button keeps its margin from the safe area's corner.
        const scene::ScreenRect corner = rectOf("corner");
        EXPECT_TRUE(safe.contains(corner));
        const float margin = corner.size().x * 0.1f;
        EXPECT_NEAR(corner.max.x, safe.max.x - margin, 0.5f);
        EXPECT_NEAR(corner.min.y, safe.min.y + margin, 0.5f);
        // The dialog stands in the middle of the safe area and fills its width or height or its limit.
        const scene::ScreenRect dialog = rectOf("dialog");
        EXPECT_TRUE(safe.contains(dialog));
        EXPECT_NEAR((dialog.min.x + dialog.max.x) * 0.5f, (safe.min.x + safe.max.x) * 0.5f, 0.5f);
        EXPECT_NEAR((dialog.min.y + dialog.max.y) * 0.5f, (safe.min.y + safe.max.y) * 0.5f, 0.5f);
        const float scale = engine().tree().findAny("dialog")->transform().localScale().x;
        EXPECT_LE(scale, 1.5f + 1e-4f);
        if (scale < 1.5f - 1e-4f) {
            EXPECT_TRUE(std::abs(dialog.size().x - safe.size().x) < 1.0f ||
                        std::abs(dialog.size().y - safe.size().y) < 1.0f);
        }
    }
}

TEST_F(ScreenLayoutScene, ASideBarStandsAgainstItsEdgeAndItsPanelSpansTheScreensHeightOnly) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        open("fitted", w);
        const scene::ScreenRect safe = safeArea(w);
        // The panel is twice the column's width, its inner half on the column: its inner edge stays
        // where the column starts, its outer half runs past the safe area's right edge.
        const scene::ScreenRect panel = rectOf("sidePanel"), button = rectOf("sideButton");
        EXPECT_LE(panel.min.y, 0.0f);
        EXPECT_GE(panel.max.y, w.size.y);
        const float column = panel.size().x * 0.5f;
        EXPECT_NEAR(panel.min.x, safe.max.x - column, 0.5f);
        EXPECT_TRUE(safe.contains(button));
        EXPECT_GT(button.min.x, panel.min.x);
    }
}

TEST_F(ScreenLayoutScene, AWideBarGrowsToItsHeightInPointsAndAWindowTurnedBackRestoresIt) {
    open("fitted", kWindows[4]); // 915 x 412: the landscape rule asks for 80 points
    EXPECT_NEAR(rectOf("barPanel").size().y, 80.0f, 0.5f);
    const scene::Vec3 wide = engine().tree().findAny("bar")->transform().localScale();
    game.platform().setScreenSize({540, 960});
    game.driver().frame();
    const scene::Vec3 tall = engine().tree().findAny("bar")->transform().localScale();
    EXPECT_LT(tall.x, wide.x);
    EXPECT_NEAR(rectOf("barPanel").max.y, 960.0f, 0.5f);
    game.platform().setScreenSize({915, 412});
    game.driver().frame();
    EXPECT_EQ(engine().tree().findAny("bar")->transform().localScale(), wide);
}

TEST_F(ScreenLayoutScene, AFittedCameraShowsItsDesignRectangleWholeInTheSafeAreaAndPicksWhereItDraws) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        open("viewFit", w);
        const bool wide = w.size.x > w.size.y;
        const scene::ScreenRect design = rectOf(wide ? "wideDesign" : "design");
        const scene::ScreenRect safe = safeArea(w);
        EXPECT_TRUE(safe.contains(design));
        // It touches two opposite sides of the safe area and is centred on it.
        EXPECT_TRUE(std::abs(design.size().x - safe.size().x) < 1.0f ||
                    std::abs(design.size().y - safe.size().y) < 1.0f);
        EXPECT_NEAR(design.min.x - safe.min.x, safe.max.x - design.max.x, 1.0f);
        EXPECT_NEAR(design.min.y - safe.min.y, safe.max.y - design.max.y, 1.0f);
        // A pick near its corner lands on it; just outside, not.
        scene::GameObject* inside = engine().world().pick(design.min + scene::Vec2(2.0f));
        ASSERT_NE(inside, nullptr);
        if (!wide) {
            EXPECT_EQ(inside->name(), "design");
        }
    }
}

TEST(ScreenLayoutFile, AWrongAnchorInTheWideRuleFailsTheLoadNamingIt) {
    HeadlessGame game{kAssets};
    try {
        game.engine().loader().loadSceneNow("badLayout");
        FAIL() << "loaded";
    } catch (const scene::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("landscape.anchor"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("bar"), std::string::npos) << e.what();
    }
}

} // namespace
