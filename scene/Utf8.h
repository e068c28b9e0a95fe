#pragma once
// UTF-8 checks as the game's components reach them through scene/ (the model uses base/Utf8.h itself).
#include "base/Utf8.h"

namespace scene {
using base::asUtf8;
using base::isValidUtf8;
using base::latin1ToUtf8;
} // namespace scene
