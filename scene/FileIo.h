#pragma once
// Whole-file reads and atomic saves as the game's components and platforms reach them through scene/
// (the model uses base/FileIo.h itself).
#include "base/FileIo.h"

namespace scene {
using base::copyAside;
using base::fileExists;
using base::FileRead;
using base::kSaveLockName;
using base::kSaveLockPatience;
using base::kStaleTemporaryAge;
using base::makeDirectories;
using base::moveAside;
using base::readRegularFile;
using base::ReadStatus;
using base::readWholeFile;
using base::removeStaleTemporaries;
using base::resolveLinks;
using base::SaveLock;
using base::writeFileAtomic;
} // namespace scene
