// SDL events in, the engine's input frame out: the mouse as one finger with y flipped, touches,
// keys and quitting. Events go through SDL's own queue (SDL_PushEvent), as the window delivers them.
#include "SdlFixture.h"

#include "scene/Input.h"

namespace sdl_test {
namespace {

using scene::TouchPhase;

// Checks how pollInput turns queued SDL events into touches, pointer, wheel and keys, one input
// frame per poll. The push helpers queue an event, and the fixture's poll() clears the edges,
// polls and returns a copy, so one call stands for one frame of the game. Each test polls once
// before it pushes anything, so that start-up events do not mix with its own. The same frame_ is
// handed to each poll, and between polls only what clearEdges() resets is wiped, so held keys and
// touches can last over several frames.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union whose motion and button members are laid out differently, so only the
    // member that belongs to the type may be filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        // Mouse 0 is an ordinary mouse. SDL gives mouse events it makes out of touches the special
        // id SDL_TOUCH_MOUSEID instead.
        e.motion.which = 0;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. A failed ASSERT leaves only this helper; the calling test is marked failed
    // but runs on.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Modifiers and the repeat flag travel in the event itself. Pushing an event does not change SDL's
// own keyboard state, so each call has to name the modifiers it wants reported.
void pushKey(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

class SdlInputTest : public SdlFixture {
protected:
    // The edges are cleared first, or the last frame's presses would show again in this one. The
    // copy lets a test keep a frame while later polls change frame_. A quit makes pollInput return
    // false and fails the expectation here.
    scene::InputFrame poll() {
        frame_.clearEdges();
        EXPECT_TRUE(platform_->pollInput(frame_));
        return frame_;
    }
    // Mouse events come in window units, while the platform reports positions in screen units.
    // With a window 400 wide and a screen 800 wide the factor is 2, so a mouse x of 100 is
    // expected at 200.
    float scaleX() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
        return platform_->screenSize().x / static_cast<float>(w);
    }
    scene::InputFrame frame_;
};

TEST_F(SdlInputTest, MouseIsOneFingerWithYUp) {
    poll(); // drain the window's own start-up events
    const float s = scaleX();
    const float height = platform_->screenSize().y;
    struct Step {
        Uint32 event; // 0: no event this frame
        int x, y;
        int touches;
        TouchPhase phase;
        bool pressed;
    };
    // One row is one frame. The release still lists the touch, as Ended, and only the frame after
    // it has none, so the phase in the last row is never compared.
    const Step steps[] = {
        {SDL_MOUSEBUTTONDOWN, 100, 200, 1, TouchPhase::Began, true},
        {SDL_MOUSEMOTION, 110, 230, 1, TouchPhase::Moved, false},
        {0, 110, 230, 1, TouchPhase::Stationary, false},
        {SDL_MOUSEBUTTONUP, 112, 231, 1, TouchPhase::Ended, false},
        {0, 112, 231, 0, TouchPhase::Ended, false},
    };
    int n = 0;
    for (const Step& step : steps) {
        if (step.event) pushMouse(step.event, step.x, step.y);
        const scene::InputFrame f = poll();
        SCOPED_TRACE("step " + std::to_string(n++));
        ASSERT_EQ(static_cast<int>(f.touches.size()), step.touches);
        EXPECT_EQ(f.primaryPressed, step.pressed);
        // Without a touch there is no touches[0] to look at.
        if (!step.touches) continue;
        EXPECT_EQ(f.touches[0].phase, step.phase);
        EXPECT_FLOAT_EQ(f.touches[0].position.x, static_cast<float>(step.x) * s);
        // SDL counts y down from the top and the engine up from the bottom: with a height of 600
        // and a factor of 1, y 200 becomes 400.
        EXPECT_FLOAT_EQ(f.touches[0].position.y, height - static_cast<float>(step.y) * s);
        EXPECT_FLOAT_EQ(f.pointer.x, static_cast<float>(step.x) * s);
    }
}

// Both events are queued before a single poll. The press must not be lost, so the release is
// reported one poll later, and the touch is gone in the third.
TEST_F(SdlInputTest, AClickWithinOneFrameStillBeginsThenEnds) {
    poll();
    pushMouse(SDL_MOUSEBUTTONDOWN, 50, 60);
    pushMouse(SDL_MOUSEBUTTONUP, 50, 60);
    scene::InputFrame f = poll();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
    EXPECT_TRUE(f.primaryPressed);
    f = poll();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(poll().touches.empty());
}

TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwn) {
    poll();
    const scene::Vec2 size = platform_->screenSize();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window from its top left corner, so 0.75 down
    // is expected at 0.25 of the height from the bottom.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    SDL_PushEvent(&e);
    scene::InputFrame f = poll();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
    EXPECT_NE(f.touches[0].fingerId, 0); // 0 is the mouse
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 0.25f * size.x);
    EXPECT_FLOAT_EQ(f.touches[0].position.y, 0.25f * size.y);
    EXPECT_TRUE(f.primaryPressed);
    // The rest of the event is reused, so the id 77 still matches the finger that went down.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    f = poll();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, TwoFingersAreTwoTouchesAndTheWheelLastsOneFrame) {
    poll();
    const scene::Vec2 size = platform_->screenSize();
    auto finger = [](Uint32 type, SDL_FingerID id, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = 0.5f;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 5, 0.4f);
    finger(SDL_FINGERDOWN, 6, 0.6f);
    scene::InputFrame f = poll();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_NE(f.touches[0].fingerId, f.touches[1].fingerId);
    // Only finger 6 moves. Finger 5 gets no event, yet must stay in the list as Stationary and
    // keep its place before the other.
    finger(SDL_FINGERMOTION, 6, 0.8f);
    f = poll();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(f.touches[1].position.x, 0.8f * size.x);
    finger(SDL_FINGERUP, 5, 0.4f);
    finger(SDL_FINGERUP, 6, 0.8f);
    // This poll takes both releases; the touches may be gone only in the next one.
    poll();
    EXPECT_TRUE(poll().touches.empty());

    // Wheel notches, away from the player positive, a flipped wheel turned round; gone the frame after.
    for (Uint32 direction :
         {static_cast<Uint32>(SDL_MOUSEWHEEL_NORMAL), static_cast<Uint32>(SDL_MOUSEWHEEL_FLIPPED)}) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = 0;
        e.wheel.y = 2;
        e.wheel.direction = direction;
        SDL_PushEvent(&e);
        EXPECT_FLOAT_EQ(poll().wheel, direction == SDL_MOUSEWHEEL_NORMAL ? 2.0f : -2.0f);
        EXPECT_FLOAT_EQ(poll().wheel, 0.0f);
    }
}

TEST_F(SdlInputTest, KeysAreHeldAndPressed) {
    poll();
    struct Case {
        SDL_Keycode key;
        scene::Key mapped;
    };
    // Some keys share one target, such as Return and keypad Enter. Each round therefore releases
    // its key before the next, or a key still held could pass for the one under test.
    const Case cases[] = {{SDLK_LEFT, scene::Key::Left},     {SDLK_RIGHT, scene::Key::Right},
                          {SDLK_UP, scene::Key::Up},         {SDLK_DOWN, scene::Key::Down},
                          {SDLK_ESCAPE, scene::Key::Back},   {SDLK_AC_BACK, scene::Key::Back},
                          {SDLK_RETURN, scene::Key::Enter},  {SDLK_KP_ENTER, scene::Key::Enter},
                          {SDLK_SPACE, scene::Key::Space},   {SDLK_TAB, scene::Key::Tab},
                          {SDLK_PAGEUP, scene::Key::PageUp}, {SDLK_PAGEDOWN, scene::Key::PageDown},
                          {SDLK_h, scene::Key::H},           {SDLK_u, scene::Key::U},
                          {SDLK_s, scene::Key::S},           {SDLK_z, scene::Key::Z}};
    for (const Case& c : cases) {
        const int k = static_cast<int>(c.mapped);
        pushKey(SDL_KEYDOWN, c.key);
        scene::InputFrame f = poll();
        EXPECT_TRUE(f.held[k] && f.pressed[k]) << c.key;
        // Nothing was pushed since the last poll: the press lasts one frame, while the key stays
        // held until its key-up arrives.
        f = poll();
        EXPECT_TRUE(f.held[k] && !f.pressed[k]) << c.key;
        pushKey(SDL_KEYUP, c.key);
        f = poll();
        EXPECT_FALSE(f.held[k] || f.pressed[k]) << c.key;
    }
}

TEST_F(SdlInputTest, AHeldArrowPressesAgainAtTheRepeatRateAndNoOtherKeyDoes) {
    poll();
    struct Case {
        SDL_Keycode key;
        scene::Key mapped;
        bool repeats;
    };
    const Case cases[] = {{SDLK_LEFT, scene::Key::Left, true},     {SDLK_DOWN, scene::Key::Down, true},
                          {SDLK_h, scene::Key::H, false},          {SDLK_s, scene::Key::S, false},
                          {SDLK_RETURN, scene::Key::Enter, false}, {SDLK_TAB, scene::Key::Tab, false}};
    for (const Case& c : cases) {
        const int k = static_cast<int>(c.mapped);
        pushKey(SDL_KEYDOWN, c.key);
        // Uses up the first press, so that a press seen in the next poll can only come from the
        // repeat.
        poll();
        pushKey(SDL_KEYDOWN, c.key, KMOD_NONE, true);
        const scene::InputFrame f = poll();
        EXPECT_TRUE(f.held[k]) << c.key;
        // A repeat leaves the key held in either case, but only the arrows press again: Left is
        // pressed in both polls, H just in the first.
        EXPECT_EQ(f.pressed[k], c.repeats) << c.key;
        pushKey(SDL_KEYUP, c.key);
        poll();
    }
}

TEST_F(SdlInputTest, ControlAndShiftAreHeldAsEveryKeyEventReportsThem) {
    poll();
    const int control = static_cast<int>(scene::Key::Control), shift = static_cast<int>(scene::Key::Shift);
    const int z = static_cast<int>(scene::Key::Z), tab = static_cast<int>(scene::Key::Tab);
    // No event for the Control key itself is pushed; its state comes from the modifiers that the Z
    // event carries.
    pushKey(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL);
    scene::InputFrame f = poll();
    EXPECT_TRUE(f.held[control] && f.pressed[z]);
    EXPECT_FALSE(f.pressed[control]); // a modifier is held, never a press of its own
    pushKey(SDL_KEYUP, SDLK_z);
    // Both events are read in one poll and the later one decides: Z's key-up reports no modifiers,
    // then Tab reports Shift, so Control ends up released and Shift held.
    pushKey(SDL_KEYDOWN, SDLK_TAB, KMOD_RSHIFT);
    f = poll();
    EXPECT_FALSE(f.held[control]);
    EXPECT_TRUE(f.held[shift] && f.pressed[tab]);
    // This key-up carries no modifiers, which is enough to release Shift without a key-up of its
    // own.
    pushKey(SDL_KEYUP, SDLK_TAB);
    f = poll();
    EXPECT_FALSE(f.held[shift]);
}

TEST_F(SdlInputTest, QuitEndsTheLoop) {
    poll();
    platform_->device().quit();
    // Polls directly, because poll() expects pollInput to return true and here it must return
    // false.
    frame_.clearEdges();
    EXPECT_FALSE(platform_->pollInput(frame_));
    EXPECT_TRUE(frame_.quitRequested);
}

} // namespace
} // namespace sdl_test
