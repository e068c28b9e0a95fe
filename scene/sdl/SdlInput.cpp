/*
 * Turns SDL mouse, wheel, finger and key events into calls on one TouchTracker, which holds the
 * input state between events. Each frame runs beginFrame(), then handle() for the events, then
 * fill(). Positions are converted with the sizes last given to setScale(), so a resize must reach
 * it before later events are handled.
 */
#include "scene/sdl/SdlInput.h"

namespace scene {

namespace {
constexpr std::int64_t kMouse = TouchTracker::kMouse;
} // namespace

// At scale 2 and drawable height 960, window point (10, 20) becomes (20, 920).
Vec2 SdlInput::fromWindow(float x, float y) const {
    return Vec2(x * scale_.x, drawable_.y - y * scale_.y);
}

// The Command or Windows key counts as Control.
void SdlInput::key(SDL_Keycode code, Uint16 modifiers, bool isDown, bool repeat) {
    // The modifiers as every key event reports them: a Control pressed outside the window still counts.
    tracker_.key(Key::Control, (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0, true);
    tracker_.key(Key::Shift, (modifiers & KMOD_SHIFT) != 0, true);
    Key k;
    switch (code) {
    case SDLK_LEFT:
        k = Key::Left;
        break;
    case SDLK_RIGHT:
        k = Key::Right;
        break;
    case SDLK_UP:
        k = Key::Up;
        break;
    case SDLK_DOWN:
        k = Key::Down;
        break;
    // Android's back button arrives as SDLK_AC_BACK and shares a key with Escape.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        k = Key::Back;
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        k = Key::Enter;
        break;
    case SDLK_SPACE:
        k = Key::Space;
        break;
    case SDLK_TAB:
        k = Key::Tab;
        break;
    case SDLK_PAGEUP:
        k = Key::PageUp;
        break;
    case SDLK_PAGEDOWN:
        k = Key::PageDown;
        break;
    case SDLK_h:
        k = Key::H;
        break;
    case SDLK_u:
        k = Key::U;
        break;
    case SDLK_s:
        k = Key::S;
        break;
    case SDLK_z:
        k = Key::Z;
        break;
    default:
        // Control and Shift were passed on above, so even an unmapped key refreshes them.
        return;
    }
    tracker_.key(k, isDown, repeat);
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from a touch are skipped, because the finger cases report
        // that touch already and it would count twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            tracker_.down(kMouse, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            const Vec2 p = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // The pointer is updated whether or not a button is held.
            tracker_.pointerAt(p);
            tracker_.move(kMouse, p);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            tracker_.up(kMouse, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
            const float notches = static_cast<float>(e.wheel.y);
            // A flipped wheel reports its amounts with the opposite sign, so negating them gives
            // one direction for both settings.
            tracker_.wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
        }
        break;
    // Each finger keeps its own id from down to up, so several can be tracked at once. A y of 0.25
    // on a 960 pixel high drawable becomes 720.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const Vec2 p(e.tfinger.x * drawable_.x, (1.0f - e.tfinger.y) * drawable_.y);
        if (e.type == SDL_FINGERDOWN)
            tracker_.down(e.tfinger.fingerId, p);
        else if (e.type == SDL_FINGERMOTION)
            tracker_.move(e.tfinger.fingerId, p);
        else
            tracker_.up(e.tfinger.fingerId, p);
        // Lifting a finger leaves the pointer where it was.
        if (e.type != SDL_FINGERUP) tracker_.pointerAt(p);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(e.key.keysym.sym, e.key.keysym.mod, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
    default:
        break;
    }
}

} // namespace scene
