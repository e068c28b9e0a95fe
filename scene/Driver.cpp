/*
 * Feeds scripted player input to an engine. The input methods write into the engine's one
 * InputFrame, and frame() runs the loop on it, then ages it for the next frame. touch() and
 * touches() only queue, so a frame must run before the next phase is queued or the earlier phase
 * is lost; gestures, keys and the wheel run their own frames. Calls that name an object project it
 * through the main camera first and send nothing when that fails.
 */
#include "scene/Driver.h"

#include "scene/Camera.h"

namespace scene {

void Driver::frame() {
    engine_.loop().frame(dt_);
    InputFrame& in = engine_.input().frame();
    in.clearEdges();
    // Keys are let go after each frame, so a key held over several frames has to be set again
    // before each one.
    for (auto& k : in.held) k = false;
    // Lifted fingers leave; the others stay down without moving.
    std::vector<Touch> kept;
    for (auto t : in.touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) continue;
        t.phase = TouchPhase::Stationary;
        kept.push_back(t);
    }
    in.touches = std::move(kept);
}

void Driver::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

// The small tolerance keeps rounding in the summed steps from costing an extra frame. With a step
// of 0.25, wait(0.6) runs three frames. A positive wait needs a positive frame time to end.
void Driver::wait(float seconds) {
    double passed = 0.0;
    do {
        frame();
        passed += dt_;
    } while (passed + 1e-6 < seconds);
}

void Driver::touch(TouchPhase phase, Vec2 position) {
    InputFrame& in = engine_.input().frame();
    // This finger, id 0, replaces all others; several at once go through touches().
    in.touches.clear();
    in.touches.push_back({0, phase, position});
    in.pointer = position;
    if (phase == TouchPhase::Began) in.primaryPressed = true;
}

void Driver::touches(const std::vector<Touch>& fingers) {
    InputFrame& in = engine_.input().frame();
    in.touches = fingers;
    for (const Touch& t : fingers)
        if (t.phase == TouchPhase::Began) in.primaryPressed = true;
    if (!fingers.empty()) in.pointer = fingers.front().position;
}

void Driver::pinch(Vec2 centre, float from, float to, int moveFrames) {
    auto pair = [&](TouchPhase phase, float apart) {
        const Vec2 half(apart * 0.5f, 0.0f);
        touches({{1, phase, centre - half}, {2, phase, centre + half}});
        frame();
    };
    pair(TouchPhase::Began, from);
    // The last move already reaches the full spread: from 100 to 200 in 4 moves gives 125, 150,
    // 175, 200, and the lift repeats 200.
    for (int i = 1; i <= moveFrames; ++i)
        pair(TouchPhase::Moved, from + (to - from) * static_cast<float>(i) / static_cast<float>(moveFrames));
    pair(TouchPhase::Ended, to);
}

void Driver::wheel(float notches, Vec2 at) {
    InputFrame& in = engine_.input().frame();
    in.pointer = at;
    in.wheel = notches;
    frame();
}

void Driver::tapAt(Vec2 p) {
    touch(TouchPhase::Began, p);
    frame();
    touch(TouchPhase::Ended, p);
    frame();
}

std::optional<Vec2> Driver::screenPointOf(const std::string& objectName) const {
    GameObject* o = engine_.tree().find(objectName);
    const Camera* camera = engine_.world().mainCamera();
    if (!o || !camera) return std::nullopt;
    const Vec3 s = camera->worldToScreenPoint(o->transform().position());
    if (s.z <= 0.0f) return std::nullopt;
    return Vec2(s.x, s.y);
}

bool Driver::tap(const std::string& objectName) {
    auto p = screenPointOf(objectName);
    if (!p) return false;
    tapAt(*p);
    return true;
}

void Driver::swipe(Vec2 from, Vec2 delta, int moveFrames) {
    touch(TouchPhase::Began, from);
    frame();
    for (int i = 1; i <= moveFrames; ++i) {
        // Dividing by moveFrames + 1 leaves the last part of the path to the lift: 4 moves stop at
        // 20, 40, 60 and 80 percent, and Ended lands on the full delta.
        touch(TouchPhase::Moved, from + delta * (static_cast<float>(i) / static_cast<float>(moveFrames + 1)));
        frame();
    }
    touch(TouchPhase::Ended, from + delta);
    frame();
}

namespace {
std::optional<Vec2> directionVector(const std::string& direction) {
    constexpr float kDistance = 300.0f;
    if (direction == "left") return Vec2(-kDistance, 0.0f);
    if (direction == "right") return Vec2(kDistance, 0.0f);
    // A perfectly straight vertical move reads as no gesture; a small sideways drift keeps it a swipe.
    if (direction == "up") return Vec2(1.0f, kDistance);
    if (direction == "down") return Vec2(1.0f, -kDistance);
    return std::nullopt;
}
} // namespace

void Driver::swipe(const std::string& direction, Vec2 from) {
    auto d = directionVector(direction);
    if (!d) return;
    // Horizontal swipes also drift a pixel, as fingers do, so they are not "exactly along an axis".
    Vec2 delta = *d;
    if (delta.y == 0.0f) delta.y = 1.0f;
    // The path is centred on the given point: "left" from (400, 300) runs from (550, 299.5) to
    // (250, 300.5). swipeOn() instead starts at the object's point.
    swipe(from - delta * 0.5f, delta);
}

bool Driver::swipeOn(const std::string& direction, const std::string& objectName) {
    auto p = screenPointOf(objectName);
    if (!p || !directionVector(direction)) return false;
    Vec2 delta = *directionVector(direction);
    if (delta.y == 0.0f) delta.y = 1.0f;
    swipe(*p, delta);
    return true;
}

void Driver::key(Key k) {
    keys({k});
}

void Driver::keys(const std::vector<Key>& held) {
    InputFrame& in = engine_.input().frame();
    for (Key k : held) {
        in.held[static_cast<int>(k)] = true;
        in.pressed[static_cast<int>(k)] = true;
    }
    frame();
}

Vec2 Driver::screenCenter() const {
    return engine_.platform().screenSize() * 0.5f;
}

} // namespace scene
