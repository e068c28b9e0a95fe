// The central preview turns in double-sided mode; at every angle it stays inside its panel.
#include "game/CarouselFixture.h"

#include "scene/Collider.h"

#include <algorithm>

namespace {

using menu_tests::NewGameScreenTest;

using PreviewSpinTest = NewGameScreenTest;

// For two screen shapes and each level, the container is turned by hand through a full circle, the
// eight corners of each tile are projected to the screen, and the highest and lowest are compared
// with the panel's edges.
TEST_F(PreviewSpinTest, EveryLevelsTurningPreviewStaysInsideThePanel) {
    openScreen();
    const int levels = carousel().levelCount();
    ASSERT_GT(levels, 0);
    for (const scene::Vec2 screen : {scene::Vec2(540, 960), scene::Vec2(960, 540)})
        for (int n = 0; n < levels; ++n) {
            SCOPED_TRACE("level " + std::to_string(n + 1) + " on " + std::to_string(int(screen.x)));
            // Screen size and level are set before the screen is opened again, so that the camera
            // and the preview are set up for them.
            run().platform().setScreenSize(screen);
            run().session().choices.dual.number = n;
            openScreen();
            const scene::Camera& camera = *run().engine().world().mainCamera();
            scene::GameObject* zone = run().engine().tree().findAny("TouchZone");
            const scene::Vec2 half = zone->getComponent<scene::QuadCollider>()->size * 0.5f;
            const float top = camera.worldToScreenPoint(zone->transform().transformPoint({0, half.y, 0})).y;
            const float bottom =
                camera.worldToScreenPoint(zone->transform().transformPoint({0, -half.y, 0})).y;
            scene::GameObject* container = run().engine().tree().findAny("CentralContainer");
            // Start values beyond any screen height, so the first corner replaces both.
            float high = -1e9f, low = 1e9f;
            // Half sizes, because corners are taken as plus and minus offsets from the tile's
            // middle.
            const float w = BoardGeometry::kXSize * 0.5f, h = BoardGeometry::kYSize * 0.5f,
                        d = BoardGeometry::kZSize * 0.5f;
            // 24 steps of 15 degrees: 0 to 345, a full turn without repeating the start.
            for (int step = 0; step < 24; ++step) {
                container->transform().setLocalEulerAngles({0.0f, 15.0f * static_cast<float>(step), 0.0f});
                for (const scene::GameObject* tile : container->child("LevelContainer")->children())
                    for (float sx : {-w, w})
                        for (float sy : {-h, h})
                            for (float sz : {-d, d}) {
                                const float y =
                                    camera.worldToScreenPoint(tile->transform().transformPoint({sx, sy, sz}))
                                        .y;
                                high = std::max(high, y), low = std::min(low, y);
                            }
            }
            // A margin of 4% of the panel's height is kept at both ends: for a panel from 200 to
            // 700 the tiles must stay between 220 and 680.
            EXPECT_LT(high, top - 0.04f * (top - bottom));
            EXPECT_GT(low, bottom + 0.04f * (top - bottom));
        }
}

} // namespace
