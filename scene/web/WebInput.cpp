/*
 * Turns Emscripten's touch, mouse, wheel and key events into calls on one tracker. listen()
 * registers the handlers with `this` as their data; they convert positions with fromCss(), feed
 * tracker() and call wake() for an event they used. Their return value tells the browser whether
 * to skip its own action.
 */
#include "scene/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>
#include <optional>
#include <utility>

namespace scene {

namespace {

constexpr std::int64_t kMouse = TouchTracker::kMouse;

// One event can list touches that did not change, and these are skipped so that a resting finger
// is not reported again.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& input = *static_cast<WebInput*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vec2 p = input.fromCss(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            input.tracker().down(t.identifier, p);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            input.tracker().move(t.identifier, p);
            input.tracker().pointerAt(p);
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            input.tracker().up(t.identifier, p);
            break;
        // Touchcancel: the browser took the touch away, so it does not end as an ordinary release.
        default:
            input.tracker().cancel(t.identifier);
            break;
        }
    }
    input.wake();
    return EM_TRUE; // no scrolling, zooming, selection or emulated mouse
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& input = *static_cast<WebInput*>(data);
    // Other buttons are left to the browser; moves pass whatever the button field says.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const Vec2 p = input.fromCss(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        input.tracker().down(kMouse, p);
        break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        input.tracker().pointerAt(p);
        input.tracker().move(kMouse, p);
        break;
    // Mouseup, the one other event that listen() registers with this handler.
    default:
        input.tracker().up(kMouse, p);
        break;
    }
    input.wake();
    return EM_TRUE;
}

// A wheel notch is about 100 CSS px of scroll (or 3 lines); scrolling up (negative delta) zooms in.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* data) {
    auto& input = *static_cast<WebInput*>(data);
    double delta = e->deltaY;
    // Brings lines and pages to pixels: 3 lines down make 99, which is -0.99 of a notch below, and
    // one page makes 400, or -4.
    if (e->deltaMode == DOM_DELTA_LINE) delta *= 33.0;
    if (e->deltaMode == DOM_DELTA_PAGE) delta *= 400.0;
    input.tracker().pointerAt(
        input.fromCss(static_cast<float>(e->mouse.targetX), static_cast<float>(e->mouse.targetY)));
    input.tracker().wheel(static_cast<float>(-delta / 100.0));
    input.wake();
    return EM_TRUE; // the page does not scroll or zoom under the canvas
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    auto& input = *static_cast<WebInput*>(data);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // Read from the flags of each key event, not from the modifier's own key, so both Control keys
    // and the Meta key count as one.
    input.tracker().key(Key::Control, e->ctrlKey || e->metaKey, true);
    input.tracker().key(Key::Shift, e->shiftKey, true);
    // Keys by what they mean ("key"), except the letters: by their place ("code"), so that they stay
    // where they are on every layout and under Shift or Caps Lock.
    static constexpr std::pair<const char*, Key> kByKey[] = {
        {"ArrowLeft", Key::Left},   {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},   {"Escape", Key::Back},      {"GoBack", Key::Back},
        {"BrowserBack", Key::Back}, {"Enter", Key::Enter},      {" ", Key::Space},
        {"Tab", Key::Tab},          {"PageUp", Key::PageUp},    {"PageDown", Key::PageDown},
    };
    static constexpr std::pair<const char*, Key> kByCode[] = {
        {"KeyH", Key::H}, {"KeyU", Key::U}, {"KeyS", Key::S}, {"KeyZ", Key::Z}};
    std::optional<Key> k;
    for (const auto& [name, key] : kByKey)
        if (std::strcmp(e->key, name) == 0) k = key;
    // A letter with Alt, or with Control other than Control+Z, is the browser's (Control+S saves the page).
    const bool letterFree = !e->altKey && !((e->ctrlKey || e->metaKey) && std::strcmp(e->code, "KeyZ") != 0);
    // Reached only when no named key matched. Control+Z passes; Control+S does not and ends at
    // EM_FALSE.
    if (!k && letterFree)
        for (const auto& [name, key] : kByCode)
            if (std::strcmp(e->code, name) == 0) k = key;
    // An unused key stays with the browser, and wake() is not called for it.
    if (!k) return EM_FALSE;
    input.tracker().key(*k, down, e->repeat != 0);
    input.wake();
    return EM_TRUE;
}

} // namespace

// The handlers keep a bare pointer to this object, so it must stay at its address as long as they
// are registered. Keys are taken from the window because a canvas gets them only while it has the
// focus.
void WebInput::listen(const char* canvas, std::function<void()> wake) {
    wake_ = std::move(wake);
    emscripten_set_touchstart_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_FALSE, onMouse);
    emscripten_set_wheel_callback(canvas, this, EM_FALSE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
}

// Press and release come together, so that Back is not left held down.
void WebInput::backPressed() {
    tracker_.key(Key::Back, true, false);
    tracker_.key(Key::Back, false, false);
    wake();
}

} // namespace scene
