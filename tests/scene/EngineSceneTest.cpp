// Scene files, templates, transforms, picking and the services, through the sample scene.
#include "ProbeComponent.h"
#include "support/HeadlessGame.h"

#include "scene/Api.h"
#include "scene/ComponentRegistry.h"
#include "scene/FileIo.h"
#include "scene/SceneFile.h"
#include "scene/ScriptRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using testing_support::HeadlessGame;
using testing_support::Probe;

namespace {

const std::string kAssets = std::string(TESSORA_TEST_DIR) + "/scene/assets";

// Every test gets a fresh game with the two probe types registered, because the sample scene names
// them and would not load otherwise. The engine reference is declared after the game it points
// into, since members are initialised in order.
class EngineScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine.registry().add<Probe>("Probe");
        engine.registry().add<testing_support::LabelProbe>("LabelProbe");
    }
    HeadlessGame game{kAssets};
    scene::Engine& engine = game.engine();
};

TEST_F(EngineScene, BadFilesFailWithFileObjectAndName) {
    using F = scene::SceneFileFault;
    struct Case {
        const char* scene;
        F fault;
        std::vector<std::string> mentions;
    };
    // The faults come from different stages. 1e400 is beyond a double and already fails as
    // NotJson, while the BadValue rows are refused at a named object, because a value does not
    // suit its place. The mentions are pieces the message must contain, so that the author of a
    // scene can find the spot.
    const Case cases[] = {
        {"badComponent", F::UnknownComponent, {"badComponent.json", "'thing'", "NoSuchThing"}},
        {"badField", F::UnknownField, {"badField.json", "'thing'", "sise"}},
        {"badLandscape", F::UnknownField, {"badLandscape.json", "'thing'", "landscape", "size"}},
        {"badReference", F::BadReference, {"badReference.json", "'thing'", "nobody"}},
        {"badTemplate", F::BadReference, {"badTemplate.json", "'thing'", "things/missing"}},
        {"doesNotExist", F::NotFound, {"doesNotExist"}},
        {"badTagType", F::Malformed, {"badTagType.json", "'thing'", "'tag'"}},
        {"badEnabled", F::Malformed, {"badEnabled.json", "'thing'", "BoxCollider", "'enabled'"}},
        {"hugeNumber", F::NotJson, {"hugeNumber.json", "1e400"}},
        {"floatOverflow", F::BadValue, {"floatOverflow.json", "'thing'", "'scale'"}},
        {"intOverflow", F::BadValue, {"intOverflow.json", "'thing'", "'order'"}},
        {"badTrackTarget", F::BadValue, {"badTrackTarget.json", "'thing'", "target"}},
        {"badKeyValue", F::BadValue, {"badKeyValue.json", "'thing'", "[x, y, z]"}},
    };
    for (const auto& c : cases) {
        // One engine takes all the rows in turn, so a failed load must leave the loader able to
        // report the next one properly.
        try {
            engine.loader().loadSceneNow(c.scene);
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << c.scene << " loaded";
        } catch (const scene::LoadError& e) {
            EXPECT_EQ(e.fault(), c.fault) << c.scene << ": " << e.what();
            for (const auto& m : c.mentions)
                EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
    }
}

TEST_F(EngineScene, NestingBeyondTheLimitIsALoadErrorNotAStackOverflow) {
    // Builds two kinds of depth: objects within the children of objects, or bare arrays within one
    // field's value. Two levels of children give n0 holding n1 holding leaf; two levels of arrays
    // give clearColor the value [[]].
    auto nested = [](int levels, bool asChildren) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += asChildren ? R"({"name": "n)" + std::to_string(i) + R"(", "children": [)" : "[";
            // Each level closes with the same text, so the closing string needs no reversing.
            close += asChildren ? "]}" : "]";
        }
        return asChildren ? R"({"objects": [)" + open + R"({"name": "leaf"})" + close + "]}"
                          : R"({"objects": [{"name": "x", "components": [{"type": "Camera", "clearColor": )" +
                                open + close + "}]}]}";
    };
    // Gives an empty string when the text parses, and otherwise the message, after checking that
    // depth was the reason. The text is passed in directly, and the path is there to turn up in
    // the message.
    const auto fails = [&](const std::string& text) {
        const auto parsed = scene::parseSceneFile("scenes/deep.json", text, engine);
        if (parsed) return std::string();
        EXPECT_EQ(parsed.reason(), scene::SceneFileFault::TooDeep) << parsed.message();
        return parsed.message();
    };
    EXPECT_EQ(fails(nested(20, true)), "") << "scenes nest as deep as they need";
    // Both kinds must hit the limit: a reader that calls itself once per level would use up the
    // stack at 100000, whether the levels are objects or plain arrays.
    for (const bool asChildren : {true, false}) {
        const std::string error = fails(nested(100000, asChildren));
        EXPECT_NE(error.find("scenes/deep.json"), std::string::npos) << error;
        EXPECT_NE(error.find("deeper than"), std::string::npos) << error;
    }
}

TEST_F(EngineScene, ReferencesResolveWithinTheFile) {
    engine.loader().loadSceneNow("sample");
    auto* probe = engine.tree().find("Main Camera")->getComponent<Probe>();
    EXPECT_EQ(probe->other, engine.tree().find("near"));
    // This object comes before its label in the file, so the reference can be filled in only once
    // the later object is known.
    auto* early = engine.tree().find("early")->getComponent<testing_support::LabelProbe>();
    ASSERT_NE(early->caption, nullptr) << "a label later in the file resolves";
    EXPECT_EQ(early->caption->text(), "late");
    ASSERT_NE(probe->spawn, nullptr);
    // Two copies from one template: references inside it have to be bound anew for each copy, or
    // both would point at the same lid.
    auto* a = engine.loader().instantiate(*probe->spawn, {1, 2, 3}, scene::Vec3(0, 90, 0));
    auto* b = engine.loader().instantiate(*probe->spawn, {0, 0, 0}, scene::Vec3(0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getComponent<Probe>()->other, a->child("lid")) << "each copy refers to its own objects";
    EXPECT_EQ(b->getComponent<Probe>()->other, b->child("lid"));
    EXPECT_NEAR(glm::distance(a->transform().position(), scene::Vec3(1, 2, 3)), 0.0f, 1e-5f);
    // Two copies, two crates: the template itself is not counted as an object of the scene.
    EXPECT_EQ(engine.tree().findAllWithTag("crate").size(), 2u);
    // Compares pointers, so a second load must hand back the very template the probe holds.
    EXPECT_EQ(engine.loader().loadTemplate("things/crate"), probe->spawn) << "templates are cached";
}

TEST_F(EngineScene, EulerAnglesReadBackInRangeAndReparentingKeepsWorldPlacement) {
    engine.loader().loadSceneNow("sample");
    auto& parent = engine.tree().createObject("parent");
    parent.transform().setLocalPosition({1, 0, 0});
    parent.transform().setLocalEulerAngles({0, 0, 180});
    parent.transform().setLocalScale(scene::Vec3(2.0f));
    const scene::Vec3 e = parent.transform().localEulerAngles();
    EXPECT_NEAR(e.z, 180.0f, 1e-3f);
    // Angles read back from 0 up to but not including 360, so -70 comes back as 360 - 70 = 290,
    // while 20 stays as it is.
    parent.transform().setLocalEulerAngles({-70, 20, 0});
    const scene::Vec3 back = parent.transform().eulerAngles();
    EXPECT_NEAR(back.x, 290.0f, 1e-3f);
    EXPECT_NEAR(back.y, 20.0f, 1e-3f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }

    auto& child = engine.tree().createObject("child");
    child.transform().setLocalPosition({0, 3, 0});
    // With true the world placement is kept and the local one worked out again. Under a parent
    // scaled by 2 the child's local scale becomes 0.5, which makes 1 in the world, and its offset
    // has to undo the parent's shift, turn and scale.
    child.setParent(&parent, true);
    EXPECT_NEAR(glm::distance(child.transform().position(), scene::Vec3(0, 3, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(child.transform().lossyScale().x, 1.0f, 1e-5f);
    // Leaving the parent has to carry the world placement back into the local one, or the child
    // would jump.
    child.setParent(nullptr, true);
    EXPECT_NEAR(glm::distance(child.transform().position(), scene::Vec3(0, 3, 0)), 0.0f, 1e-4f);
}

TEST_F(EngineScene, PickingHitsTheNearestActiveColliderAndSkipsHiddenOrDisabledOnes) {
    engine.loader().loadSceneNow("sample");
    game.driver().frame();
    const scene::Vec2 centre = game.driver().screenCenter();
    EXPECT_EQ(engine.world().pick(centre), engine.tree().find("near"))
        << "near (y = 2) is closer to the camera than far";
    // Takes away the front candidate, then the next, until nothing is left. No frame runs in
    // between, so a pick must see a disabled collider or an inactive object at once.
    engine.tree().find("near")->getComponent<scene::BoxCollider>()->setEnabled(false);
    EXPECT_EQ(engine.world().pick(centre), engine.tree().find("far"));
    engine.tree().find("far")->setActive(false);
    EXPECT_EQ(engine.world().pick(centre), nullptr);

    // Looked up with findAny because the object is inactive at this point.
    auto hidden = engine.tree().findAny("hidden");
    auto* cam = engine.world().mainCamera();
    // The same screen point is tried before and after the object is activated, so its active state
    // is the only difference between the two picks.
    const scene::Vec3 s = cam->worldToScreenPoint(hidden->transform().position());
    EXPECT_EQ(engine.world().pick({s.x, s.y}), nullptr);
    hidden->setActive(true);
    EXPECT_EQ(engine.world().pick({s.x, s.y}), hidden);

    auto panel = game.driver().screenPointOf("panel");
    // The point is optional and is read on the next line, so the test has to stop here if there is
    // none.
    ASSERT_TRUE(panel);
    EXPECT_EQ(engine.world().pick(*panel), engine.tree().find("panel")) << "quad colliders are hit face on";
}

TEST_F(EngineScene, PreferencesPersistAtomicallyInTheDataFolder) {
    engine.prefs().setInt("Sound", 1);
    engine.prefs().setInt("GameLaunch", 7);
    const std::string file = game.dataDir() + "/preferences.json";
    // A second store on the same file sees what is on disk, so each setInt must have been written
    // without a separate save.
    scene::Preferences reread(file);
    EXPECT_EQ(reread.getInt("Sound"), 1);
    EXPECT_EQ(reread.getInt("GameLaunch"), 7);
    EXPECT_FALSE(reread.hasKey("Missing"));
    // A missing number reads as 0, so hasKey is what tells it from a stored 0.
    EXPECT_EQ(reread.getInt("Missing"), 0);

    scene::writeFileAtomic(file, "{not json");
    // Opening the store is enough to notice the damage: it starts empty, and the unreadable text
    // turns up beside it under a numbered name.
    scene::Preferences damaged(file);
    EXPECT_FALSE(damaged.hasKey("Sound")) << "a damaged store reads as empty";
    EXPECT_TRUE(std::filesystem::exists(file + ".bad-1")) << "and is kept aside, not overwritten";
}

TEST_F(EngineScene, SoundsAreRecordedHeadless) {
    engine.loader().loadSceneNow("sample");
    auto* speaker = engine.tree().find("speaker")->getComponent<scene::AudioSource>();
    speaker->play();
    // Playing is reported straight after play(), with no frame run in between.
    EXPECT_TRUE(speaker->isPlaying());
    speaker->stop();
    const auto& ev = game.platform().headlessAudio().events;
    // One entry for the start and one for the stop, in that order.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].clip, "sounds/click");
    EXPECT_EQ(ev[0].object, "speaker");
    EXPECT_EQ(ev[1].kind, scene::SoundEvent::Kind::Stop);
}

TEST_F(EngineScene, ResourcePathsStayInsideTheAssetFolder) {
    // This file must be found; otherwise the two refusals below could pass on a folder that serves
    // nothing at all.
    EXPECT_FALSE(engine.resources().text("scenes/other.json").has_value() == false);
    EXPECT_FALSE(engine.resources().text("../scene/EngineSceneTest.cpp").has_value());
    EXPECT_FALSE(engine.resources().text("/etc/passwd").has_value());
}

TEST_F(EngineScene, ScriptsReportTheLineAndWhatWasSeen) {
    engine.loader().loadSceneNow("sample");
    scene::ScriptRunner runner(engine);
    // One passing line for most kinds of command, so that the failures below are down to their
    // arguments and not to a runner that refuses everything.
    std::istringstream ok(
        "frames 2\nexpect-scene sample\nexpect-label panel Hello\nexpect-active hidden false\n"
        "tap near\nswipe left\nswipe up on panel\nkey back\nwait 0.1\n");
    EXPECT_TRUE(runner.run(ok));
    // The first line passes and the second fails, so the runner has to stop at 2, and its message
    // has to carry both the expected Goodbye and the Hello it saw.
    std::istringstream bad("frames 1\nexpect-label panel Goodbye\n");
    const auto result = runner.run(bad);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.reason(), scene::ScriptFault::ExpectationFailed);
    EXPECT_EQ(runner.line(), 2);
    EXPECT_NE(result.message().find("Goodbye"), std::string::npos);
    EXPECT_NE(result.message().find("Hello"), std::string::npos);
    const std::pair<const char*, scene::ScriptFault> faults[] = {
        {"jump", scene::ScriptFault::UnknownCommand},
        {"tap nobody", scene::ScriptFault::NoObject},
        {"key sideways", scene::ScriptFault::BadArgument},
        {"key control+", scene::ScriptFault::BadArgument},
    };
    // The runner is the same throughout, while each line is a script of its own, so counting must
    // start again at 1 on every run.
    for (const auto& [line, fault] : faults) {
        std::istringstream one(line);
        const auto r = runner.run(one);
        ASSERT_FALSE(r) << line;
        EXPECT_EQ(r.reason(), fault) << line;
        EXPECT_EQ(runner.line(), 1) << line;
    }
}

TEST(EngineScript, AScriptWhoseGameQuitsWithLinesLeftFailsAtTheFirstLineNotRun) {
    struct Case {
        const char* what;
        bool quitFirst; // the game has quit before the script starts
        const char* script;
        int line; // the first line not run; 0: the script passes
        const char* says;
    };
    // "frames 1" runs the frame in which the game quits.
    const Case cases[] = {
        {"expectations after the quit", false,
         "frames 1\n\n# after\nexpect-scene sample\nexpect-label panel Hello\n", 4,
         "the game quit at line 1, so 'expect-scene sample'"},
        {"an input line after the quit", false, "frames 1\ntap near\n", 2, "'tap near'"},
        {"a quit before the first line", true, "expect-scene sample\n", 1, "before the script's first line"},
        {"nothing but comments after the quit", false, "frames 1\n# the end\n\n", 0, ""},
        {"the quit on the last line", false, "frames 1\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game per row, since the one before has quit.
        HeadlessGame fresh{kAssets};
        scene::Engine& e = fresh.engine();
        e.registry().add<Probe>("Probe");
        e.registry().add<testing_support::LabelProbe>("LabelProbe");
        e.loader().loadSceneNow("sample");
        auto* probe = e.tree().find("Main Camera")->getComponent<Probe>();
        ASSERT_NE(probe, nullptr);
        // Either the game is over before the script starts, or it quits in the update of the first
        // frame the script runs.
        if (c.quitFirst)
            e.loop().quit();
        else
            probe->onNextUpdate = [](Probe& p) { p.engine().loop().quit(); };
        scene::ScriptRunner runner(e);
        std::istringstream script(c.script);
        const auto result = runner.run(script);
        if (c.line == 0) {
            // The message is asked for only when there was a failure.
            EXPECT_TRUE(result) << (result ? "" : result.message());
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_EQ(result.reason(), scene::ScriptFault::GameQuit);
        EXPECT_EQ(runner.line(), c.line);
        // Finding the text at position 0 means that the message starts with the line number.
        EXPECT_EQ(result.message().rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << result.message();
        EXPECT_NE(result.message().find(c.says), std::string::npos) << result.message();
    }
}

TEST_F(EngineScene, ScriptsSkipAByteOrderMarkAndRefuseNumbersOutOfBoundsOrWithJunk) {
    engine.loader().loadSceneNow("sample");
    scene::ScriptRunner runner(engine);
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the f of frames is one.
    std::istringstream withMark("\xEF\xBB\xBF"
                                "frames 1\nexpect-scene sample\n");
    EXPECT_TRUE(runner.run(withMark));
    // Refusals cover numbers too large, negative ones and trailing letters. 3abc starts with a
    // good number, so reading must not stop at the 3 and accept it; 1e30 is well formed, but far
    // out of bounds.
    const std::pair<const char*, bool> lines[] = {
        {"wait 3601", false},     {"wait 1e30", false},         {"wait -1", false},     {"wait 3abc", false},
        {"frames 216001", false}, {"frames 2147483647", false}, {"frames 3abc", false}, {"frames -1", false},
        {"tap-at 3abc 4", false}, {"frames 3", true},           {"wait 0.05", true},
    };
    const unsigned long long before = engine.loop().frameCount();
    for (const auto& [line, ok] : lines) {
        std::istringstream one(line);
        EXPECT_EQ(runner.run(one).ok(), ok) << line;
    }
    // The accepted frames 3 and wait 0.05 fit below ten frames together. Had a refused number been
    // cut down to its limit and run, the count would be far beyond that.
    EXPECT_LT(engine.loop().frameCount() - before, 10u) << "a refused line runs no frames";
}

} // namespace

// Uses a game of its own without the probe types, as the scene and the template here load without
// them.
TEST(EngineLayout, LandscapePlacementsFollowTheWindowsShape) {
    HeadlessGame game{std::string(TESSORA_TEST_DIR) + "/scene/assets"};
    scene::Engine& engine = game.engine();
    // Looks the object up anew on every call and does not check for null, so it must not be asked
    // for the label once that is destroyed below.
    auto where = [&](const char* name) { return engine.tree().findAny(name)->transform().localPosition(); };
    auto size = [&](const char* name) { return engine.tree().findAny(name)->transform().localScale(); };

    // Built in a landscape window: the landscape parts at once, the file's for the rest.
    game.platform().setScreenSize({960, 540});
    engine.loader().loadSceneNow("wide");
    EXPECT_EQ(where("panel"), scene::Vec3(5, 1, 0));
    EXPECT_EQ(size("panel"), scene::Vec3(2, 1, 1));
    EXPECT_EQ(where("label"), scene::Vec3(0.5f, 0, 0));
    EXPECT_EQ(size("label"), scene::Vec3(3));
    // This object has no landscape part and keeps the file's placement in a wide window.
    EXPECT_EQ(where("plain"), scene::Vec3(7, 0, 0));

    // Turned to portrait: the file's placement, from the next frame on; and back.
    game.platform().setScreenSize({540, 960});
    // Resizing alone moves nothing; the frame notices the new shape and places the objects again.
    game.driver().frame();
    EXPECT_FALSE(engine.loader().landscape());
    EXPECT_EQ(where("panel"), scene::Vec3(0, 1, 0));
    EXPECT_EQ(size("label"), scene::Vec3(1));
    // Removed between two turns, so that the turn back to landscape meets a placement whose object
    // is gone; it has to pass over that one and still move the panel.
    engine.tree().destroy(engine.tree().findAny("label"));
    game.driver().frame();
    game.platform().setScreenSize({960, 540});
    game.driver().frame();
    EXPECT_EQ(where("panel"), scene::Vec3(5, 1, 0));

    // A copy's root stays where it was put; its children follow the window.
    const scene::Template* crate = engine.loader().loadTemplate("things/wideCrate");
    ASSERT_NE(crate, nullptr);
    // The window is wide at this moment, so the lid gets its landscape place at once, (0, 2, 0),
    // and drops to (0, 1, 0) in portrait. The root keeps the position given here through both.
    engine.loader().instantiate(*crate, {1, 2, 3}, scene::Vec3(0));
    EXPECT_EQ(where("wideCrate"), scene::Vec3(1, 2, 3));
    EXPECT_EQ(where("lid"), scene::Vec3(0, 2, 0));
    game.platform().setScreenSize({540, 960});
    game.driver().frame();
    EXPECT_EQ(where("wideCrate"), scene::Vec3(1, 2, 3));
    EXPECT_EQ(where("lid"), scene::Vec3(0, 1, 0));
}
