#pragma once
// The debug log as the game's components reach it through scene/ (the model uses base/Log.h itself).
#include "base/Log.h"

namespace scene {
using base::Log;
using base::log;
using base::logDebug;
using base::LogFileFault;
using base::LogFileOpened;
using base::LogFileOptions;
} // namespace scene
