// The engine's parts as the game meets them: objects named by handles that outlive them, and
// engines that share nothing (components, random source, clock), so that tests build fresh ones.
#include "ProbeComponent.h"
#include "support/HeadlessGame.h"

#include "scene/Api.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::HeadlessGame;

namespace {

const std::string kAssets = std::string(TESSORA_TEST_DIR) + "/scene/assets";

TEST(SceneTreeHandles, AFreedObjectsHandleNamesNothingEvenWhenANewObjectTakesItsSlot) {
    HeadlessGame game{kAssets};
    scene::SceneTree& tree = game.engine().tree();
    scene::GameObject& first = tree.createObject("first");
    // A copy, still usable once the object is gone; the reference first must not be read through
    // after the frame below.
    const scene::ObjectHandle old = first.handle();
    ASSERT_EQ(tree.resolve(old), &first);

    tree.destroy(&first);
    EXPECT_EQ(tree.resolve(old), &first) << "still in the scene until the end of the frame";
    // Removal happens at the end of a frame, so the handle stops resolving only after this.
    game.driver().frame();
    EXPECT_EQ(tree.resolve(old), nullptr);

    scene::GameObject& second = tree.createObject("second");
    // The index comes back, so the rest of the handle has to differ; were it the same, old would
    // now name the second object.
    EXPECT_EQ(second.handle().index, old.index) << "the freed slot is taken again";
    EXPECT_NE(second.handle(), old);
    EXPECT_NE(second.id(), old.packed()) << "caches keyed by id tell the two apart";
    EXPECT_EQ(tree.resolve(old), nullptr);
    EXPECT_EQ(tree.resolve(second.handle()), &second);
    // A default handle names nothing, even with objects in the tree.
    EXPECT_EQ(tree.resolve({}), nullptr);
}

TEST(SceneTreeHandles, ALaterDestroyOfAnObjectGoneWithItsParentSparesWhateverTookItsPlace) {
    HeadlessGame game{kAssets};
    scene::SceneTree& tree = game.engine().tree();
    scene::GameObject& parent = tree.createObject("parent");
    scene::GameObject& child = tree.createObject("child", &parent);
    // Queued for half a second ahead, while the parent goes at the end of this frame and takes the
    // child along.
    tree.destroy(&child, 0.5f);
    tree.destroy(&parent);
    game.driver().frame();
    ASSERT_EQ(tree.findAny("child"), nullptr);

    // New objects take the freed slots (and the freed memory) while the child's destroy is still queued.
    std::vector<scene::GameObject*> made;
    // Two slots were freed, so four new objects are enough to fill both.
    for (int i = 0; i < 4; ++i) made.push_back(&tree.createObject("new" + std::to_string(i)));
    // Runs past the half second. A queued destroy that remembered just a slot or an address would
    // now remove one of the new objects.
    game.driver().wait(1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tree.findAny("new" + std::to_string(i)), made[static_cast<size_t>(i)]) << i;
}

TEST(EngineIsolation, EnginesSideBySideShareNoRegistryRandomSourceOrClock) {
    HeadlessGame a{kAssets};
    HeadlessGame b{kAssets};
    a.engine().registry().add<testing_support::Probe>("Probe");
    a.engine().registry().add<testing_support::LabelProbe>("LabelProbe");
    EXPECT_TRUE(a.engine().registry().knows("Probe"));
    EXPECT_FALSE(b.engine().registry().knows("Probe")) << "a registration is the engine's own";
    EXPECT_TRUE(b.engine().registry().knows("MeshRenderer")) << "every engine knows its own parts";
    a.engine().loader().loadSceneNow("sample");
    // The sample names Probe, which b does not know, so the load fails there although a has just
    // managed it.
    EXPECT_THROW(b.engine().loader().loadSceneNow("sample"), scene::LoadError);

    // The same seed draws the same numbers in each, whatever the other draws meanwhile.
    a.engine().random().seed(77);
    b.engine().random().seed(77);
    std::vector<int> fromA, fromB;
    // If the two shared one source, a would get the first, third and fifth numbers and so on,
    // while b, seeded again below, gets the first six in a row; the lists would then differ.
    for (int i = 0; i < 6; ++i) {
        fromA.push_back(a.engine().random().range(0, 1000));
        b.engine().random().range(0, 1000); // drawn in b only
    }
    b.engine().random().seed(77);
    for (int i = 0; i < 6; ++i) fromB.push_back(b.engine().random().range(0, 1000));
    EXPECT_EQ(fromA, fromB);

    // Frames and routines run on their own engine's clock.
    testing_support::ProbeLog::events().clear();
    // The log is common to both engines, but only a has a Probe, so a tick in it can come from a's
    // routine alone.
    auto* probe = a.engine().tree().findAny("Main Camera")->getComponent<testing_support::Probe>();
    ASSERT_NE(probe, nullptr);
    probe->startRoutine(probe->waitThenLog(0.1f, "tick"));
    b.driver().frames(20);
    EXPECT_EQ(a.engine().loop().frameCount(), 0u);
    const auto ticked = [] {
        const auto& events = testing_support::ProbeLog::events();
        // Matches the start of the entry, since the frame number after the @ is of no interest
        // here.
        return std::any_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("tick@", 0) == 0; });
    };
    EXPECT_FALSE(ticked()) << "b's frames do not move a's routines";
    a.driver().frames(10);
    EXPECT_TRUE(ticked());
}

TEST(EngineIsolation, AHeadlessSoundIsNotedInTheFrameOfTheEngineThatPlaysIt) {
    HeadlessGame a{kAssets};
    a.driver().frames(3);
    scene::GameObject& o = a.engine().tree().createObject("speaker");
    auto& sound = o.addComponent<scene::AudioSource>();
    sound.clip = "sounds/click";
    {
        // b is the newer engine and has run nine frames when the sound plays, so a clock taken
        // from the latest engine would note 9 instead of 3.
        HeadlessGame b{kAssets};
        b.driver().frames(9);
        sound.play();
    }
    ASSERT_EQ(a.platform().headlessAudio().events.size(), 1u);
    EXPECT_EQ(a.platform().headlessAudio().events[0].frame, 3u);
}

} // namespace
