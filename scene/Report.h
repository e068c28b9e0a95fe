#pragma once
// Log and carry on: the one way engine and game code go past something missing or a failed read.
// Each call writes one log line when there is a fault and tells the caller whether to go on.
#include "base/Result.h"
#include "scene/Log.h"

#include <string>
#include <string_view>

namespace scene {

// True when `thing` is there; otherwise logs `line` and answers false:
//   if (!presentOrLog(camera, "Level scene: no camera")) return;
template <class P> bool presentOrLog(const P& thing, std::string_view line) {
    if (thing) return true;
    log(std::string(line));
    return false;
}

// The value of a result, or nullptr after logging "<doing>: <message>".
template <class T, class Reason> T* valueOrLog(base::Result<T, Reason>& result, std::string_view doing) {
    if (result) return &result.value();
    log(std::string(doing) + ": " + result.message());
    return nullptr;
}

} // namespace scene
