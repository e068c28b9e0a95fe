#pragma once
// What a layout file says: the level's name and, from the bottom layer up, each layer's size,
// shift type and cell values. Faces are not part of it; they are dealt when a board is built.
#include "board/Matrix.h"

#include <string>
#include <vector>

struct Layout {
    std::string name;
    int layerCount = 0;
    std::vector<int> layerZ;     // rows per layer
    std::vector<int> layerX;     // columns per layer
    std::vector<int> layerShift; // shift type per layer
    std::vector<Matrix> cells;   // cells[layer][row][column]
    int maxLayerZ = 0;
    int maxLayerX = 0;
    int tileCount = 0; // cells holding 1
};

// The first lines of a layout, as the catalogue reads them.
struct LayoutHeader {
    std::string name;
    int layerCount = 0;
    int bottomRows = 0;
    int bottomColumns = 0;
};
