#pragma once
// Orders census records by face, highest first: 1 when x's face is lower than y's, -1 when higher.
#include "board/FreePair.h"

class CompFreePair {
public:
    int Compare(const FreePair& x, const FreePair& y) const {
        if (x.id < y.id) return 1;
        if (x.id > y.id) return -1;
        return 0;
    }
    // As a strict ordering for the standard sorts.
    bool operator()(const FreePair& x, const FreePair& y) const { return Compare(x, y) < 0; }
};
