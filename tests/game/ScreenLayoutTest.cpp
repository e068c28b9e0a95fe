// Every screen at every window shape and in several languages: each control the player can tap lies
// whole inside the window's safe area and is at least a thumb wide; each text label lies inside the
// safe area, inside its panel and inside its button. The real scenes and dialogs, headless, measured
// with the label font (scene/ScreenBounds).
#include "game/MenuFixture.h"
#include "support/TempDir.h"

#include "scene/ScreenBounds.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace {

struct Window {
    const char* name;
    scene::Vec2 size;
    scene::SafeInsets insets{};
};

// Phones both ways up (20:9, 19.5:9, 16:9 and a 9:21), tablets (3:4 both ways), and phones whose
// notch and home bar take part of the screen.
const Window kWindows[] = {
    {"540x960 (the desktop's window)", {540, 960}},
    {"360x640", {360, 640}},
    {"390x844", {390, 844}},
    {"412x915", {412, 915}},
    {"768x1024", {768, 1024}},
    {"915x412", {915, 412}},
    {"360x840 (9:21)", {360, 840}},
    {"1024x768", {1024, 768}},
    {"390x844 notch", {390, 844}, {0, 47, 0, 34}},
    {"844x390 notch", {844, 390}, {47, 0, 47, 21}},
};

const char* const kLanguages[] = {"English", "German", "Russian", "Turkish", "Ukrainian"};

// Not buttons: full-screen tap blockers and the carousel's swipe area.
const std::set<std::string> kNotButtons = {"backdrop", "transparentLock", "TouchZone"};

// The thumb's target, in pixels at a pixel ratio of 1.
constexpr float kSmallestTarget = 48.0f;
// Text smaller than this many pixels a line is too small to read on a phone (a caption's size).
constexpr float kSmallestLine = 10.0f;

std::string describe(const scene::ScreenRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f .. %.0f,%.0f]", r.min.x, r.min.y, r.max.x, r.max.y);
    return text;
}

class ScreenLayoutTest : public ::testing::Test {
protected:
    // Checks what the scene shows now; `screen` names the case in the failures.
    void checkScreen(menu_tests::GameRun& run, const Window& window, const std::string& screen,
                     bool buttons = true) {
        const scene::Vec2 size = window.size;
        const scene::SafeInsets in = window.insets;
        const scene::ScreenRect safe{{in.left, in.bottom}, {size.x - in.right, size.y - in.top}};
        int controls = 0;
        for (const scene::LayoutItem& item : scene::layoutReport(run.engine())) {
            const std::string where = screen + " / " + item.name + " " + describe(item.rect);
            if (item.kind == scene::LayoutItem::Kind::Control) {
                if (kNotButtons.count(item.name)) continue;
                ++controls;
                EXPECT_TRUE(safe.contains(item.rect)) << where << " leaves the safe area " << describe(safe);
                EXPECT_GE(std::min(item.rect.size().x, item.rect.size().y), kSmallestTarget)
                    << where << " is smaller than a thumb";
                continue;
            }
            EXPECT_TRUE(safe.contains(item.rect)) << where << " leaves the safe area " << describe(safe);
            if (item.panel) {
                EXPECT_TRUE(item.panel->contains(item.rect))
                    << where << " leaves its panel " << item.panelName << " " << describe(*item.panel);
            }
            if (item.button) {
                EXPECT_TRUE(item.button->contains(item.rect))
                    << where << " leaves its button " << describe(*item.button);
            }
            EXPECT_GE(item.characterSize, kSmallestLine) << where << " has lines too small to read";
        }
        if (buttons) {
            EXPECT_GT(controls, 0) << screen << ": nothing to tap";
        }
    }

    void resize(menu_tests::GameRun& run, const Window& window) {
        run.platform().setScreenSize(window.size);
        run.platform().setSafeInsets(window.insets);
    }
};

TEST_F(ScreenLayoutTest, EveryMenuScreenFitsEveryWindowInEveryLanguage) {
    for (const char* language : kLanguages)
        for (const Window& window : kWindows) {
            const std::string prefix = std::string(language) + " " + window.name + " ";
            testing_support::TempDir data;
            menu_tests::GameRun run(data.str(), scene::Resources::defaultRoot(), language);
            resize(run, window);
            run.start();
            run.driver().frame();
            checkScreen(run, window, prefix + "splash", false);
            run.driver().wait(2.1f);
            ASSERT_EQ(run.engine().loader().sceneName(), "mainmenu");
            run.driver().wait(0.5f);
            checkScreen(run, window, prefix + "main menu");
            run.tap("mainmenu_helpbutton");
            run.driver().wait(0.5f);
            checkScreen(run, window, prefix + "rules");
            run.tap("helpCloseButton");
            run.driver().wait(0.5f);
            run.key(scene::Key::Back);
            run.driver().wait(0.5f);
            ASSERT_TRUE(run.active("gameExitMessage")) << prefix;
            checkScreen(run, window, prefix + "quit dialog");
            run.tap("messageNoButton");
            run.driver().wait(0.5f);
            if (const scene::Template* rate = run.engine().loader().loadTemplate("dialogs/rateMessage")) {
                run.engine().loader().instantiate(*rate, {0.0f, 0.0f, -5.0f}, scene::Vec3(0.0f));
                run.driver().wait(0.3f);
                checkScreen(run, window, prefix + "rate dialog");
            }
        }
}

TEST_F(ScreenLayoutTest, TheNewGameScreenAndTheLevelFitEveryWindowInEveryLanguage) {
    for (const char* language : kLanguages)
        for (const Window& window : kWindows) {
            const std::string prefix = std::string(language) + " " + window.name + " ";
            testing_support::TempDir data;
            menu_tests::GameRun run(data.str(), scene::Resources::defaultRoot(), language);
            resize(run, window);
            run.open("newGame");
            run.driver().wait(1.0f);
            checkScreen(run, window, prefix + "new game");
            run.open("dualSideGame");
            run.driver().wait(1.0f);
            checkScreen(run, window, prefix + "level with the gesture hint");
            run.tap("Gestures");
            run.driver().wait(1.0f);
            checkScreen(run, window, prefix + "level bars");
            run.tap("menu_button");
            run.driver().wait(0.5f);
            ASSERT_TRUE(run.active("levelExitMessage")) << prefix;
            checkScreen(run, window, prefix + "leave dialog");
            run.tap("messageNoButton");
            run.driver().wait(0.5f);
            for (const char* dialog : {"dialogs/winMessage", "dialogs/looseMessage"}) {
                const scene::Template* t = run.engine().loader().loadTemplate(dialog);
                ASSERT_TRUE(t) << dialog;
                scene::GameObject* copy =
                    run.engine().loader().instantiate(*t, {0.0f, 4.2f, 0.0f}, {84.0f, 0.0f, 0.0f});
                run.driver().wait(0.3f);
                checkScreen(run, window, prefix + dialog);
                run.engine().tree().destroy(copy);
                run.driver().frame();
            }
        }
}

// A window that changes shape lays every screen out again in the next frame, and back.
TEST_F(ScreenLayoutTest, TurningTheWindowLaysTheScreenOutAgain) {
    testing_support::TempDir data;
    menu_tests::GameRun run(data.str());
    run.open("dualSideGame");
    run.driver().wait(1.0f);
    run.tap("Gestures");
    run.driver().wait(1.0f);
    for (const Window& window : {kWindows[3], kWindows[5], kWindows[9], kWindows[1]}) {
        resize(run, window);
        run.driver().frame();
        checkScreen(run, window, std::string("turned to ") + window.name);
    }
}

} // namespace
