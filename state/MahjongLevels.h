#pragma once
// The level catalogue: every level of both modes, built by probing the layout files.
#include "state/DualLevel.h"
#include "state/SingleLevel.h"

#include <optional>
#include <string>
#include <vector>

namespace levels {

class MahjongLevels {
public:
    // Absent until initializeLevels runs (or the settings file supplies them).
    std::optional<std::vector<DualLevel>> DualLevels;
    std::optional<std::vector<SingleLevel>> SingleLevels;

    // Scratch values of the last header read; stored with the catalogue all the same.
    std::optional<std::string> currentName;
    int currentLayers = 0;
    int currentWidth = 0;  // never assigned
    int currentHeight = 0; // never assigned
    float currentSize = 0.0f;

    // Builds both lists afresh. Returns false (with a log line) when a layout file that exists cannot
    // be read or sized; the lists then hold the levels before it.
    bool initializeLevels();
    // False, changing nothing, when no text resource exists at the path. Throws LayoutError when the
    // header is malformed or the bottom layer is too large for the size table.
    bool readCurrentLevel(const std::string& LevelName);
    void calcCurrentSize(float l, float w, float h);
};

} // namespace levels
