#include "scene/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>

namespace scene {

namespace {

constexpr std::int64_t kMouse = TouchTracker::kMouse;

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
    Key k;
    if (std::strcmp(e->key, "ArrowLeft") == 0)
        k = Key::Left;
    else if (std::strcmp(e->key, "ArrowRight") == 0)
        k = Key::Right;
    else if (std::strcmp(e->key, "ArrowUp") == 0)
        k = Key::Up;
    else if (std::strcmp(e->key, "ArrowDown") == 0)
        k = Key::Down;
    else if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "GoBack") == 0 ||
             std::strcmp(e->key, "BrowserBack") == 0)
        k = Key::Back;
    else
        return EM_FALSE;
    input.tracker().key(k, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
    input.wake();
    return EM_TRUE;
}

} // namespace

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

void WebInput::backPressed() {
    tracker_.key(Key::Back, true, false);
    tracker_.key(Key::Back, false, false);
    wake();
}

} // namespace scene
