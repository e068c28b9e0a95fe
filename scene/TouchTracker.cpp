/*
 * Turns a platform's finger, mouse, wheel and key events into per-frame input. beginFrame comes
 * first and retires the previous frame's edges, then the events change touches_ and the key
 * arrays, and fill copies the result into an InputFrame. A touch that ends or is cancelled stays
 * listed for that frame, and the next beginFrame erases it.
 */
#include "scene/TouchTracker.h"

#include <algorithm>

namespace scene {

// Finished touches are skipped, so a finger whose touch has ended can start a new one in the same
// frame.
TouchTracker::Active* TouchTracker::find(std::int64_t finger) {
    for (auto& t : touches_)
        if (t.finger == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled) return &t;
    return nullptr;
}

void TouchTracker::beginFrame() {
    // Erasing comes before pending ends are promoted; the other way round, a quick click would
    // vanish before its Ended phase was seen.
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
    wheel_ = 0.0f;
    std::fill(std::begin(pressed_), std::end(pressed_), false);
}

void TouchTracker::down(std::int64_t finger, Vec2 position) {
    if (find(finger)) return;
    // Ids for fingers start at 1, which leaves 0 to the mouse.
    const int id = finger == kMouse ? kMouseFinger : nextId_++;
    touches_.push_back({id, finger, TouchPhase::Began, position});
    pressedThisFrame_ = true;
    pointer_ = position;
}

void TouchTracker::move(std::int64_t finger, Vec2 position) {
    Active* t = find(finger);
    if (!t || t->endPending) return;
    t->position = position;
    // A touch that moves in its first frame stays Began, or its press would go unseen.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void TouchTracker::up(std::int64_t finger, Vec2 position) {
    Active* t = find(finger);
    if (!t || t->endPending) return;
    t->position = position;
    pointer_ = position;
    // A touch must be seen down for a frame before it ends, or a quick click would be lost.
    if (t->phase == TouchPhase::Began)
        t->endPending = true;
    else
        t->phase = TouchPhase::Ended;
}

void TouchTracker::cancel(std::int64_t finger) {
    if (Active* t = find(finger)) t->phase = TouchPhase::Cancelled;
}

void TouchTracker::key(Key k, bool isDown, bool repeat) {
    held_[static_cast<int>(k)] = isDown;
    // A held arrow walks on at the system's repeat rate; a held H or S must not hint or shuffle again.
    const bool walks = k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down;
    if (isDown && (!repeat || walks)) pressed_[static_cast<int>(k)] = true;
}

// Presses are or-ed and the wheel is added to what the frame holds, so filling one frame twice
// would count the wheel twice.
void TouchTracker::fill(InputFrame& frame) const {
    frame.touches.clear();
    for (const auto& t : touches_) frame.touches.push_back({t.id, t.phase, t.position});
    frame.primaryPressed = frame.primaryPressed || pressedThisFrame_;
    frame.pointer = pointer_;
    frame.wheel += wheel_;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        frame.held[k] = held_[k];
        frame.pressed[k] = frame.pressed[k] || pressed_[k];
    }
}

} // namespace scene
