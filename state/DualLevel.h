#pragma once
#include <string>

namespace levels {

// A double-sided level of the catalogue.
struct DualLevel {
    bool solved = false;
    float solveTime = 0.0f; // stored as 0; nothing reads it
    std::string levelName;
    std::string fileName; // "d" + level number
    float size = 0.0f;    // size factor of the board
};

} // namespace levels
