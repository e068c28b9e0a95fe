/*
 * Resets the one-frame parts of the input, injects a queued press and maps script words to keys.
 */
#include "scene/Input.h"

#include <utility>

namespace scene {

// Touches, held keys, the pointer and quitRequested are left as they are.
void InputFrame::clearEdges() {
    primaryPressed = false;
    wheel = 0.0f;
    synthetic = false;
    for (auto& p : pressed) p = false;
}

// Has to run after the frame's clearEdges, which would wipe the press again; the reset keeps it
// from being applied twice.
void Input::applyQueuedPress() {
    if (!queued_) return;
    frame_.primaryPressed = true;
    frame_.pointer = *queued_;
    frame_.synthetic = true;
    queued_.reset();
}

std::optional<Key> keyNamed(std::string_view word) {
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"left", Key::Left},
        {"right", Key::Right},
        {"up", Key::Up},
        {"down", Key::Down},
        {"back", Key::Back},
        {"enter", Key::Enter},
        {"space", Key::Space},
        {"tab", Key::Tab},
        {"pageup", Key::PageUp},
        {"pagedown", Key::PageDown},
        {"h", Key::H},
        {"u", Key::U},
        {"s", Key::S},
        {"z", Key::Z},
        {"control", Key::Control},
        {"shift", Key::Shift},
    };
    for (const auto& [name, key] : kNames)
        if (name == word) return key;
    return std::nullopt;
}

} // namespace scene
