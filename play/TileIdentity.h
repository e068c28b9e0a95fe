#pragma once
// What a tile object is on the board: its cell and its tile number, carried by the object so that
// a pick tells which tile was hit. The face belongs to the level model.
#include "board/BoardCell.h"
#include "scene/Api.h"

class TileIdentity : public scene::Component {
public:
    BoardCell cell;
    int number = 0;

    bool hasFrameStep() const override { return false; }
};
