// Changes to the tree made from inside the engine's own walks: onDestroy, set-up, per-frame steps and
// scene loads. Each queued change is applied once, and nothing is freed while a walk still holds it.
#include "ProbeComponent.h"
#include "support/HeadlessGame.h"

#include "scene/Api.h"
#include "scene/ComponentRegistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::HeadlessGame;

namespace {

// Tests what happens when callbacks alter the tree while the engine is stepping or destroying it.
// A test builds objects that carry a Hook, gives some of them a lambda, queues a destroy or a
// scene load, and then runs a frame so that the lambda fires inside the engine's own work. Results
// are read from the tree and from a shared list of "destroy <label>" entries, where a count of 1
// means neither skipped nor repeated. The fixture empties that list and loads "sample" before each
// test.
const std::string kAssets = std::string(TESSORA_TEST_DIR) + "/scene/assets";

// A function-local static, so the list outlives the fixture and its game; that is why `SetUp` has
// to empty it.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// Runs whatever a test gives it from the engine's calls, and writes down each onDestroy.
class Hook : public scene::Component {
public:
    std::string label;
    // An empty callback is skipped. Unlike Probe's `onNextUpdate`, these stay set and run on every
    // matching call. A lambda that captures test locals by reference must have had its last call
    // before the test body returns.
    std::function<void(Hook&)> onSetup, onUpdate, onDestroyed;
    void setup() override {
        if (onSetup) onSetup(*this);
    }
    void update() override {
        if (onUpdate) onUpdate(*this);
    }
    void onDestroy() override {
        // Written before the callback runs, so the entry stands whatever the callback then does to
        // the tree.
        events().push_back("destroy " + label);
        if (onDestroyed) onDestroyed(*this);
    }
};

class EngineTreeChange : public ::testing::Test {
protected:
    // Hook needs no registration, because it is attached in code through `addComponent` and not by
    // name from a scene.
    void SetUp() override {
        engine.registry().add<testing_support::Probe>("Probe");
        engine.registry().add<testing_support::LabelProbe>("LabelProbe");
        events().clear();
        engine.loader().loadSceneNow("sample");
    }
    scene::GameObject& make(const std::string& name, scene::GameObject* parent = nullptr) {
        auto& o = engine.tree().createObject(name, parent);
        o.addComponent<Hook>().label = name;
        return o;
    }
    // Dereferences without a check, so it may only be given objects that have a Hook, as those
    // from `make` do.
    static Hook& hook(scene::GameObject& o) { return *o.getComponent<Hook>(); }
    // Compares whole entries, so "destroy other1" does not also count "destroy other10".
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events().begin(), events().end(), e));
    }

    HeadlessGame game{kAssets};
    scene::Engine& engine = game.engine();
};

TEST_F(EngineTreeChange, DestroyFromOnDestroyIsAppliedInTheSameFrame) {
    // Enough further destroys that the engine's queue has to grow while it is being applied.
    std::vector<scene::GameObject*> others;
    for (int i = 0; i < 64; ++i) others.push_back(&make("other" + std::to_string(i)));
    auto& first = make("first");
    hook(first).onDestroyed = [&](Hook&) {
        for (auto* o : others) engine.tree().destroy(o);
        engine.tree().destroy(&first); // itself again
    };
    engine.tree().destroy(&first);
    // Only one frame is run: the 64 destroys queued by the callback while this frame applies the
    // first one must not be left for the next.
    game.driver().frame();
    EXPECT_EQ(count("destroy first"), 1);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(count("destroy other" + std::to_string(i)), 1) << i;
    EXPECT_EQ(engine.tree().findAny("other7"), nullptr);
    EXPECT_EQ(engine.tree().findAny("first"), nullptr);
}

TEST_F(EngineTreeChange, EveryObjectIsDestroyedOnceWhateverElseIsQueued) {
    struct Case {
        const char* what;
        std::function<void(scene::Engine&, scene::GameObject& parent, scene::GameObject& child)> queue;
    };
    const Case cases[] = {
        {"parent, then child",
         [](auto& e, auto& p, auto& c) {
             e.tree().destroy(&p);
             e.tree().destroy(&c);
         }},
        {"child, then parent",
         [](auto& e, auto& p, auto& c) {
             e.tree().destroy(&c);
             e.tree().destroy(&p);
         }},
        {"parent twice",
         [](auto& e, auto& p, auto&) {
             e.tree().destroy(&p);
             e.tree().destroy(&p);
         }},
        {"later, then now",
         [](auto& e, auto& p, auto& c) {
             // The child goes with its parent now, which leaves a delayed destroy for an object
             // that no longer exists.
             e.tree().destroy(&c, 0.5f);
             e.tree().destroy(&p);
         }},
        {"component, then object",
         [](auto& e, auto& p, auto& c) {
             // `c` has a deduced type in this generic lambda, so `template` is needed for `<` to
             // be read as the start of a template argument list.
             e.tree().destroy(c.template getComponent<Hook>());
             e.tree().destroy(&p);
         }},
        {"child's onDestroy destroys the parent",
         [](auto& e, auto& p, auto& c) {
             // The hook runs later, in the frame, when this lambda has already returned. That
             // works because `e` and `p` are references to the engine and the parent, which are
             // still there.
             hook(c).onDestroyed = [&e, &p](Hook&) { e.tree().destroy(&p); };
             e.tree().destroy(&c);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the same two names, so entries of the case before would spoil the
        // counts.
        events().clear();
        auto& parent = make("parent");
        auto& child = make("child", &parent);
        c.queue(engine, parent, child);
        game.driver().frame();
        EXPECT_EQ(count("destroy parent"), 1);
        EXPECT_EQ(count("destroy child"), 1);
        EXPECT_EQ(engine.tree().findAny("parent"), nullptr);
        EXPECT_EQ(engine.tree().findAny("child"), nullptr);
        // One second goes past the 0.5 s delay of "later, then now", so its leftover destroy falls
        // due here.
        game.driver().wait(1.0f);
        EXPECT_EQ(count("destroy child"), 1) << "a later destroy of a freed object does nothing";
    }
}

TEST_F(EngineTreeChange, OnDestroyMayChangeTheTreeAroundIt) {
    auto& parent = make("parent");
    auto& child = make("child", &parent);
    auto& sibling = make("sibling", &parent);
    auto& keeper = make("keeper");
    hook(child).onDestroyed = [&](Hook&) {
        sibling.setParent(&keeper); // rescued from the dying parent
        make("born", &parent);      // born into a dying parent: goes with it
        make("free");               // born at the root: lives on
        parent.addComponent<Hook>().label = "late part";
        sibling.setName("renamed");
    };
    engine.tree().destroy(&parent);
    game.driver().frame();
    EXPECT_EQ(engine.tree().findAny("parent"), nullptr);
    EXPECT_EQ(engine.tree().findAny("born"), nullptr);
    ASSERT_NE(engine.tree().find("free"), nullptr);
    // Has to be an assert: it compares addresses only, and stops the test before the next line
    // reads from `sibling` if that object is gone.
    ASSERT_EQ(engine.tree().find("renamed"), &sibling);
    EXPECT_EQ(sibling.parent(), &keeper);
    // The label was set by `make` and does not follow `setName`, so a destroy would still be
    // logged under "sibling".
    EXPECT_EQ(count("destroy sibling"), 0);
    game.driver().frames(3);
    EXPECT_NE(engine.tree().find("free"), nullptr)
        << "objects made during a destroy are whole members of the scene";
}

TEST_F(EngineTreeChange, StepsMayDestroyAndCreateWhileTheFrameWalksThem) {
    std::vector<scene::GameObject*> objects;
    for (int i = 0; i < 8; ++i) objects.push_back(&make("o" + std::to_string(i)));
    int updated = 0;
    for (auto* o : objects) hook(*o).onUpdate = [&](Hook&) { ++updated; };
    // Replaces the counting callback of the first object. The expected total of 1 relies on o0
    // stepping before the other seven; had they stepped first, they would have counted too.
    hook(*objects[0]).onUpdate = [&](Hook& self) {
        ++updated;
        for (auto* o : objects) engine.tree().destroy(o);
        // Makes the set of objects grow during the walk. The spawned Hooks have no `onUpdate`, so
        // they cannot add to `updated`.
        for (int i = 0; i < 64; ++i) make("spawn" + std::to_string(i));
        // Adds a component to the very object whose step is running and which is already queued
        // for destruction.
        self.gameObject().addComponent<Hook>();
    };
    game.driver().frame();
    EXPECT_EQ(updated, 1) << "objects destroyed this frame take no further steps";
    EXPECT_EQ(engine.tree().findAny("o3"), nullptr);
    EXPECT_NE(engine.tree().find("spawn63"), nullptr);
}

TEST_F(EngineTreeChange, ASceneLoadAskedForDuringAStepWaitsForTheEndOfTheFrame) {
    auto& a = make("a");
    auto& b = make("b");
    bool bUpdated = false;
    // The same call takes effect at once in `SetUp`, outside a frame; from within a step it has to
    // wait, or `b` would be gone before its turn.
    hook(a).onUpdate = [&](Hook&) { engine.loader().loadSceneNow("other"); };
    hook(b).onUpdate = [&](Hook&) { bUpdated = true; };
    game.driver().frame();
    EXPECT_TRUE(bUpdated) << "the frame finished on the old scene";
    EXPECT_EQ(engine.loader().sceneName(), "other");
    EXPECT_EQ(engine.tree().findAny("a"), nullptr);
}

TEST_F(EngineTreeChange, LeavingASceneSurvivesOnDestroyThatChangesTheTree) {
    std::vector<scene::GameObject*> objects;
    for (int i = 0; i < 8; ++i) objects.push_back(&make("o" + std::to_string(i)));
    // Runs while the old scene is being taken down, so it destroys objects that are already
    // leaving, itself included, and hangs new ones and a moved one beneath them.
    hook(*objects[0]).onDestroyed = [&](Hook&) {
        for (auto* o : objects) engine.tree().destroy(o);
        // Made without a Hook, so these leave no entry in the list and can only be checked through
        // the tree.
        for (int i = 0; i < 64; ++i) engine.tree().createObject("leftover" + std::to_string(i), objects[1]);
        objects[2]->setParent(objects[3]);
    };
    engine.loader().loadScene("other");
    game.driver().frame();
    EXPECT_EQ(engine.loader().sceneName(), "other");
    // Still 1, although o0's own callback queued a second destroy for it.
    EXPECT_EQ(count("destroy o0"), 1);
    EXPECT_EQ(count("destroy o5"), 1);
    EXPECT_EQ(engine.tree().findAny("leftover0"), nullptr) << "nothing of the old scene outlives it";
}

} // namespace
