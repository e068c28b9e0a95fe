#pragma once
#include <string>

namespace levels {

// A level of the catalogue, of either mode. The settings file stores the entries of the two lists
// under two class names (levels.DualLevel, levels.SingleLevel); state/nrbf/SettingsCodec maps them.
struct CatalogueLevel {
    bool solved = false;
    float solveTime = 0.0f; // stored as 0; nothing reads it
    std::string levelName;
    std::string fileName; // "d" or "s" + level number
    float size = 0.0f;    // size factor of the board
};

} // namespace levels
