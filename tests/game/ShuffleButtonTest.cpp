// The shuffle button shows when no shuffle is left, through the level scene.
#include "LevelSceneFixture.h"

using testing_support::kTwelveTiles;
using testing_support::LevelSceneTest;

// Spends the shuffles one by one and checks that the button keeps its first texture until the
// count reaches 0.
TEST_F(LevelSceneTest, TheShuffleButtonLooksSpentOnceNoShuffleIsLeft) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    driver().wait(1.0f);
    const scene::MeshRenderer& look =
        *engine().tree().findAny("shuffle_button")->getComponent<scene::MeshRenderer>();
    // A copy, since the reference above follows the texture as it changes.
    const std::string fresh = look.material.texture;
    for (int left = 2; left >= 0; --left) {
        ASSERT_TRUE(driver().tap("shuffle_button"));
        driver().wait(0.3f);
        ASSERT_EQ(controller().shufflesLeft(), left);
        EXPECT_EQ(look.material.texture, left > 0 ? fresh : "textures/ui/shuffle_empty") << left << " left";
    }
    EXPECT_EQ(label("shuffleCountText"), "0");
    // The comparison above only matches names and would pass without a picture on disk.
    EXPECT_TRUE(std::filesystem::exists(scene::Resources::defaultRoot() + "/textures/ui/shuffle_empty.png"))
        << "the picture is shipped";
}
