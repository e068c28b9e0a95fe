// The shuffle button shows when no shuffle is left, through the level scene.
#include "LevelSceneFixture.h"

using testing_support::kTwelveTiles;
using testing_support::LevelSceneTest;

TEST_F(LevelSceneTest, TheShuffleButtonLooksSpentOnceNoShuffleIsLeft) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    driver().wait(1.0f);
    const scene::MeshRenderer& look =
        *engine().findAny("shuffle_button")->getComponent<scene::MeshRenderer>();
    const scene::Material fresh = look.material;
    for (int left = 2; left >= 0; --left) {
        ASSERT_TRUE(driver().tap("shuffle_button"));
        driver().wait(0.3f);
        ASSERT_EQ(controller().shufflesLeft(), left);
        const bool same = look.material.texture == fresh.texture && look.material.color == fresh.color;
        EXPECT_EQ(same, left > 0) << left << " left";
    }
    EXPECT_EQ(label("shuffleCountText"), "0");
}
