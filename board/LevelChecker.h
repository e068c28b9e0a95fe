#pragma once
// The rules every shipped level keeps: an even tile count, at least two tiles free at the start
// (from either side double-sided, from the front single-sided), a bottom layer the size table
// covers with a size factor above 0, a display name.
#include "board/Layout.h"

#include <optional>
#include <string>
#include <vector>

struct LevelReport {
    int tiles = 0;
    int layers = 0;
    int freeFront = 0;   // tiles free from the front at the start
    int freeBack = 0;    // tiles free from the back at the start
    int candidates = 0;  // tiles free on a side the mode plays
    std::optional<float> size;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

class LevelChecker {
public:
    static LevelReport check(const Layout& layout, bool singleSided);
};
