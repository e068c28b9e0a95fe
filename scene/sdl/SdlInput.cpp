#include "scene/sdl/SdlInput.h"

#include <algorithm>

namespace scene {

namespace {
constexpr std::int64_t kMouse = -1;
} // namespace

SdlInput::Active* SdlInput::find(std::int64_t sdlFinger) {
    for (auto& t : touches_)
        if (t.sdlFinger == sdlFinger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled)
            return &t;
    return nullptr;
}

void SdlInput::beginFrame() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Active& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        if (t.endPending) {
            t.phase = TouchPhase::Ended;
            t.endPending = false;
        } else {
            t.phase = TouchPhase::Stationary;
        }
    }
    pressedThisFrame_ = false;
    std::fill(std::begin(pressed_), std::end(pressed_), false);
}

Vec2 SdlInput::fromWindow(float x, float y) const {
    return Vec2(x * scale_.x, drawable_.y - y * scale_.y);
}

void SdlInput::down(std::int64_t sdlFinger, Vec2 position) {
    if (find(sdlFinger))
        return;
    const int id = sdlFinger == kMouse ? kMouseFinger : nextId_++;
    touches_.push_back({id, sdlFinger, TouchPhase::Began, position});
    pressedThisFrame_ = true;
    pointer_ = position;
}

void SdlInput::move(std::int64_t sdlFinger, Vec2 position) {
    Active* t = find(sdlFinger);
    if (!t || t->endPending)
        return;
    t->position = position;
    if (t->phase != TouchPhase::Began)
        t->phase = TouchPhase::Moved;
}

void SdlInput::up(std::int64_t sdlFinger, Vec2 position) {
    Active* t = find(sdlFinger);
    if (!t || t->endPending)
        return;
    t->position = position;
    pointer_ = position;
    // A touch must be seen down for a frame before it ends, or a quick click would be lost.
    if (t->phase == TouchPhase::Began)
        t->endPending = true;
    else
        t->phase = TouchPhase::Ended;
}

void SdlInput::key(SDL_Keycode code, bool isDown, bool repeat) {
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
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        k = Key::Back;
        break;
    default:
        return;
    }
    held_[static_cast<int>(k)] = isDown;
    if (isDown && !repeat)
        pressed_[static_cast<int>(k)] = true;
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            down(kMouse, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            pointer_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            move(kMouse, pointer_);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            up(kMouse, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const Vec2 p(e.tfinger.x * drawable_.x, (1.0f - e.tfinger.y) * drawable_.y);
        if (e.type == SDL_FINGERDOWN)
            down(e.tfinger.fingerId, p);
        else if (e.type == SDL_FINGERMOTION)
            move(e.tfinger.fingerId, p);
        else
            up(e.tfinger.fingerId, p);
        if (e.type != SDL_FINGERUP)
            pointer_ = p;
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
    default:
        break;
    }
}

void SdlInput::fill(InputFrame& frame) {
    frame.touches.clear();
    for (const auto& t : touches_)
        frame.touches.push_back({t.id, t.phase, t.position});
    frame.primaryPressed = frame.primaryPressed || pressedThisFrame_;
    frame.pointer = pointer_;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        frame.held[k] = held_[k];
        frame.pressed[k] = frame.pressed[k] || pressed_[k];
    }
}

} // namespace scene
