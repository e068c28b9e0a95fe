/*
 * Keeps a level's cells and its count of standing tiles in step while tiles are taken, put back or
 * replaced all at once. A cell of 1 is a tile and 0 an empty place; cells with other values are
 * never changed. Extents are set once from the layout, so a tile's position does not depend on
 * which others still stand.
 */
#include "board/Board.h"

#include <utility>

Board::Board(Layout layout) : layout_(std::move(layout)) {
    geometry_.setExtents(layout_.layerCount, layout_.maxLayerZ, layout_.maxLayerX);
    // Counted from the cells, not taken from the layout's own tileCount, so it agrees with what
    // removeTile will accept.
    tiles_ = static_cast<int>(tileCells().size());
}

bool Board::inside(BoardCell cell) const {
    return cell.layer >= 0 && cell.layer < static_cast<int>(layout_.cells.size()) &&
           layout_.cells[static_cast<std::size_t>(cell.layer)].contains(cell.row, cell.column);
}

bool Board::removeTile(BoardCell cell) {
    if (!inside(cell)) return false;
    int& value = layout_.cells[static_cast<std::size_t>(cell.layer)].at(cell.row, cell.column);
    if (value != 1) return false;
    value = 0;
    --tiles_;
    return true;
}

bool Board::restoreTile(BoardCell cell) {
    if (!inside(cell)) return false;
    int& value = layout_.cells[static_cast<std::size_t>(cell.layer)].at(cell.row, cell.column);
    if (value != 0) return false;
    value = 1;
    ++tiles_;
    return true;
}

void Board::standOnly(const std::vector<BoardCell>& cells) {
    for (Matrix& m : layout_.cells)
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.columns(); ++c)
                if (m.at(r, c) == 1) m.at(r, c) = 0;
    tiles_ = 0;
    // restoreTile counts only the cells it fills, so a repeated or outside cell adds nothing: five
    // cells with one repeated leave a count of four.
    for (const BoardCell& cell : cells) restoreTile(cell);
}

std::vector<BoardCell> Board::tileCells() const {
    std::vector<BoardCell> out;
    for (std::size_t l = 0; l < layout_.cells.size(); ++l) {
        const Matrix& m = layout_.cells[l];
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.columns(); ++c)
                if (m.at(r, c) == 1) out.push_back({static_cast<int>(l), r, c});
    }
    return out;
}

int Board::playableCount(PlayMode mode) const {
    const FreedomRules r = rules();
    int count = 0;
    for (const BoardCell& cell : tileCells())
        count += r.playable(cell.column, cell.layer, cell.row, mode) ? 1 : 0;
    return count;
}

TilePosition Board::position(BoardCell cell) const {
    // A layer with no listed shift gets type 4, for which calcShift returns no offset.
    const int shift = cell.layer >= 0 && cell.layer < static_cast<int>(layout_.layerShift.size())
                          ? layout_.layerShift[static_cast<std::size_t>(cell.layer)]
                          : 4;
    return geometry_.position(cell.layer, cell.row, cell.column, geometry_.calcShift(shift));
}
