#pragma once
// The cell of one tile: its layer (0 = bottom), its row and its column within that layer.
struct BoardCell {
    int layer = 0;
    int row = 0;
    int column = 0;
    bool operator==(const BoardCell&) const = default;
};
