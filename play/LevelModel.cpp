/*
 * Runs the rules of one level: faces, free tiles, selection, removal, shuffles, undo, and saving.
 * A tile's number is its index in tiles_ and holds until the next deal, which builds the list
 * anew. recount fills census_, which testEnd and hint read, so after a deal, removal or undo it
 * must run before either of them. tap pushes each removed pair onto the history that undo pops,
 * and both change board_ and tiles_ together. restore checks a whole snapshot before it puts it
 * into a model.
 */
#include "play/LevelModel.h"

#include "board/FaceDeal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

LevelModel::LevelModel(Layout layout, PlayMode mode, Services services)
    : board_(std::move(layout)), mode_(mode), services_(std::move(services)) {
    // Face 0 means not dealt yet, as real faces start at 1.
    for (const BoardCell& cell : board_.tileCells()) tiles_.push_back({cell, 0, true});
}

void LevelModel::log(std::string_view line) const {
    if (services_.log) services_.log(line);
}

void LevelModel::logDebug(std::string_view line) const {
    if (services_.debug)
        services_.debug(line);
    else
        log(line);
}

LevelModel::State LevelModel::state() const {
    // A decided level stays Decided even while a turn is still playing.
    if (decided()) return State::Decided;
    return turning_ ? State::Turning : State::Playing;
}

std::optional<std::vector<int>> LevelModel::dealFaces() {
    const int count = board_.tileCount();
    if (count % 2 != 0) {
        log("Board " + board_.layout().name + ": " + std::to_string(count) +
            " tiles cannot be dealt in pairs");
        return std::nullopt;
    }
    // Without a draw service each draw gives its lower bound, so the deal is repeatable.
    const auto draw = [this](int lo, int hi) { return services_.draw ? services_.draw(lo, hi) : lo; };
    return FaceDeal::deal(count, mode_ == PlayMode::SingleSided, draw, [this](int face) {
        // The prefix takes 6 of the 24 characters; the 18 left hold any 32-bit int, which needs at
        // most 11.
        char line[24] = "Stat: ";
        char* end = std::to_chars(line + 6, line + sizeof line, face).ptr;
        logDebug(std::string_view(line, static_cast<std::size_t>(end - line)));
    });
}

// Deals faces to the tiles on the board, trying again until two playable tiles share a face. When
// the count is odd it returns before selected_ and tiles_ change, though the history is already
// cleared.
LevelModel::DealOutcome LevelModel::deal() {
    failedDeals_ = 0;
    // Every tile gets a new face and number, so no earlier removal can be put back.
    undo_.clear();
    const std::vector<BoardCell> cells = board_.tileCells();
    // Which tiles a deal's census would count, in tile order: the same for every try.
    std::vector<std::size_t> playable;
    for (std::size_t n = 0; n < cells.size(); ++n)
        if (board_.playable(cells[n], mode_)) playable.push_back(n);
    DealOutcome outcome = DealOutcome::Dealt;
    std::optional<std::vector<int>> faces;
    if (playable.size() < 2) {
        log("Deal: fewer than two tiles can ever be free; no deal gives a removable pair");
        // One deal is still made, so that the tiles have faces to show.
        faces = dealFaces();
        outcome = DealOutcome::NoPairCanBe;
    } else {
        // Sorting brings equal faces together, so comparing neighbours is enough: 5, 2, 5 becomes
        // 2, 5, 5 and the last two match.
        const auto pairs = [&](const std::vector<int>& f) {
            std::vector<int> free;
            free.reserve(playable.size());
            for (std::size_t n : playable) free.push_back(f[n]);
            std::sort(free.begin(), free.end());
            for (std::size_t i = 1; i < free.size(); ++i)
                if (free[i] == free[i - 1]) return true;
            return false;
        };
        faces = dealFaces();
        while (faces && !pairs(*faces)) {
            logDebug("РЕБИЛД");
            // The first deal counts towards the limit too: with a limit of 3, the third failure
            // stops the loop, and the faces of that third deal are kept.
            if (++failedDeals_ >= kDealLimit) {
                log("Deal: no removable pair after " + std::to_string(kDealLimit) + " deals; giving up");
                outcome = DealOutcome::GaveUp;
                break;
            }
            faces = dealFaces();
        }
    }
    if (!faces) return DealOutcome::OddTiles;
    // The selection is a tile number, which would point at another tile once the list is rebuilt.
    selected_.reset();
    tiles_.clear();
    tiles_.reserve(cells.size());
    for (std::size_t n = 0; n < cells.size(); ++n) tiles_.push_back({cells[n], (*faces)[n], true});
    return outcome;
}

std::optional<LevelModel::DealOutcome> LevelModel::shuffle() {
    if (shufflesLeft_ <= 0) return std::nullopt;
    const DealOutcome outcome = deal();
    --shufflesLeft_;
    return outcome;
}

// Collects the standing tiles that are playable from either side, whichever side is shown, and
// counts the separate pairs among them.
int LevelModel::recount() {
    census_.free.clear();
    census_.pairs = 0;
    const FreedomRules rules = board_.rules();
    for (std::size_t n = 0; n < tiles_.size(); ++n) {
        const Tile& t = tiles_[n];
        if (!t.standing) continue;
        const BoardCell& c = t.cell;
        const bool front = rules.playable(c.column, c.layer, c.row, Side::Front, mode_);
        const bool back = rules.playable(c.column, c.layer, c.row, Side::Back, mode_);
        if (front || back) census_.free.push_back({static_cast<int>(n), c, t.face, front, back, false});
    }
    auto& free = census_.free;
    std::sort(free.begin(), free.end(), [](const FreeTile& a, const FreeTile& b) { return a.face > b.face; });
    for (std::size_t i = 1; i < free.size(); ++i)
        if (free[i].face == free[i - 1].face) {
            free[i].paired = true;
            free[i - 1].paired = true;
            ++census_.pairs;
            // Skips past the matched tile so that none is used twice: three free tiles of face 7
            // give one pair, four give two.
            ++i;
        }
    return census_.pairs;
}

void LevelModel::testEnd() {
    if (decided()) return;
    const int left = tilesLeft();
    if (left == 0) won_ = true;
    // With no pair left the level is lost only if a shuffle cannot help. Three free tiles and one
    // shuffle left play on; one free tile loses at once, whatever shuffles remain.
    if (census_.pairs == 0 && left != 0 && (freeTiles() < 2 || shufflesLeft_ <= 0)) lost_ = true;
}

// Handles a tap by number: the first playable tile is selected, a different face moves the
// selection, and an equal face removes both tiles. The census is left as it was, so the caller has
// to recount after a removal.
LevelModel::Tap LevelModel::tap(int number) {
    Tap out;
    if (turning_ || number < 0 || number >= static_cast<int>(tiles_.size())) return out;
    const Tile& tile = tiles_[static_cast<std::size_t>(number)];
    if (!tile.standing) return out;
    if (!board_.playable(tile.cell, side_, mode_)) {
        out.kind = Tap::Kind::NotPlayable;
        return out;
    }
    if (!selected_) {
        selected_ = number;
        out.kind = Tap::Kind::Selected;
        return out;
    }
    const int first = *selected_;
    const Tile& chosen = tiles_[static_cast<std::size_t>(first)];
    if (tile.face != chosen.face) {
        out.kind = Tap::Kind::Selected;
        out.deselected = first;
        selected_ = number;
        return out;
    }
    // A second tap on the selected tile gets this far because its face equals itself; without this
    // test the tile would be removed as its own partner.
    if (number == first) {
        out.kind = Tap::Kind::Unchanged;
        return out;
    }
    UndoHistory::Pair removed;
    std::size_t i = 0;
    for (int n : {first, number}) {
        Tile& t = tiles_[static_cast<std::size_t>(n)];
        board_.removeTile(t.cell);
        t.standing = false;
        removed[i++] = {
            .layer = t.cell.layer, .row = t.cell.row, .column = t.cell.column, .face = t.face, .number = n};
    }
    // The faces and cells are stored along with the numbers, so undo can put both tiles back from
    // the entry alone.
    undo_.push(removed);
    selected_.reset();
    out.kind = Tap::Kind::Removed;
    out.pair = {first, number};
    return out;
}

bool LevelModel::turn() {
    if (mode_ == PlayMode::SingleSided) return false;
    side_ = otherSide(side_);
    return true;
}

// Takes the first two paired tiles of the census. recount leaves partners next to each other, so
// these two belong to one pair, the one with the highest face.
std::optional<LevelModel::Hint> LevelModel::hint() {
    Hint out;
    int gathered = 0;
    std::array<const FreeTile*, 2> pair{};
    for (const FreeTile& t : census_.free) {
        if (!t.paired) continue;
        pair[static_cast<std::size_t>(gathered)] = &t;
        out.tiles[static_cast<std::size_t>(gathered)] = t.number;
        if (++gathered == 2) break;
    }
    if (gathered < 2) return std::nullopt;
    // A tile free from both sides counts as lying on the front.
    const auto sideOf = [](const FreeTile& t) { return t.front ? Side::Front : Side::Back; };
    // The board turns only when neither tile lies on the side shown; if one of them does, the side
    // stays.
    if (sideOf(*pair[0]) != side_ && sideOf(*pair[1]) != side_) {
        side_ = otherSide(side_);
        out.turned = true;
    }
    return out;
}

std::optional<LevelModel::Undone> LevelModel::undo() {
    if (decided() || turning_ || undo_.empty()) return std::nullopt;
    Undone out;
    out.pair = *undo_.pop();
    if (selected_) out.deselected = *selected_;
    // The selection is dropped, and its number reported, so that the caller can take its mark
    // away.
    selected_.reset();
    const int faces = FaceDeal::faceCount(mode_ == PlayMode::SingleSided);
    for (std::size_t i = 0; i < 2; ++i) {
        const UndoHistory::Tile& t = out.pair[i];
        const BoardCell cell{t.layer, t.row, t.column};
        if (t.number < 0 || t.number >= static_cast<int>(tiles_.size())) continue;
        Tile& slot = tiles_[static_cast<std::size_t>(t.number)];
        // restoreTile comes last because it changes the board: it runs only once the slot is known
        // to be empty and the face in range, which keeps board_ and tiles_ in agreement.
        if (slot.standing || t.face < 1 || t.face > faces || !board_.restoreTile(cell)) continue;
        slot = {cell, t.face, true};
        out.restored[i] = true;
    }
    ++undosUsed_;
    return out;
}

// Changes the face alone; the census keeps the old one until the next recount.
void LevelModel::setFace(int number, int face) {
    if (number >= 0 && number < static_cast<int>(tiles_.size()))
        tiles_[static_cast<std::size_t>(number)].face = face;
}

LevelSnapshot LevelModel::snapshot() const {
    LevelSnapshot s;
    for (const Tile& t : tiles_) s.tiles.push_back({t.cell, t.face, t.standing});
    s.side = side_;
    s.seconds = seconds();
    s.shufflesLeft = shufflesLeft_;
    s.undo = undo_.pairs();
    s.undosUsed = undosUsed_;
    return s;
}

// Builds a model from saved data, or names the first fault found. The checks run against a freshly
// built model that is returned only if all pass, so a failure leaves nothing half restored.
base::Result<LevelModel, SnapshotFault>
LevelModel::restore(Layout layout, PlayMode mode, const LevelSnapshot& snapshot, Services services) {
    using Restored = base::Result<LevelModel, SnapshotFault>;
    LevelModel model(std::move(layout), mode, std::move(services));
    const Board& read = model.board_; // every tile still stands: the layout as read
    const int faces = FaceDeal::faceCount(mode == PlayMode::SingleSided);
    std::vector<BoardCell> standing;
    for (std::size_t n = 0; n < snapshot.tiles.size(); ++n) {
        const LevelSnapshot::Tile& t = snapshot.tiles[n];
        if (!read.holdsTile(t.cell))
            return Restored::fail(SnapshotFault::TileOutsideLayout,
                                  "tile " + std::to_string(n) + " is not on the layout");
        if (t.face < 1 || t.face > faces)
            return Restored::fail(SnapshotFault::BadFace,
                                  "tile " + std::to_string(n) + " has face " + std::to_string(t.face));
        // Two entries may name the same cell only if both tiles are already removed.
        for (std::size_t m = 0; m < n; ++m)
            if (snapshot.tiles[m].cell == t.cell && (snapshot.tiles[m].standing || t.standing))
                return Restored::fail(SnapshotFault::TwoTilesInOneCell, "tiles " + std::to_string(m) +
                                                                            " and " + std::to_string(n) +
                                                                            " share a cell");
        if (t.standing) standing.push_back(t.cell);
    }
    if (standing.size() % 2 != 0)
        return Restored::fail(SnapshotFault::OddTileCount, std::to_string(standing.size()) + " tiles stand");
    if (snapshot.shufflesLeft < 0 || snapshot.shufflesLeft > kShuffles || snapshot.undosUsed < 0 ||
        !std::isfinite(snapshot.seconds) || snapshot.seconds < 0.0)
        return Restored::fail(SnapshotFault::BadCount, "shuffles, undos or clock out of range");
    // Marks the tiles already named by an undo entry, since a tile can be removed only once. Each
    // entry must also match a removed tile in number, cell and face, or undo would bring back
    // something else.
    std::vector<char> inHistory(snapshot.tiles.size(), 0);
    for (const UndoHistory::Pair& pair : snapshot.undo)
        for (const UndoHistory::Tile& t : pair) {
            const auto n = static_cast<std::size_t>(t.number);
            if (t.number < 0 || n >= snapshot.tiles.size() || snapshot.tiles[n].standing || inHistory[n] ||
                snapshot.tiles[n].cell != BoardCell{t.layer, t.row, t.column} ||
                snapshot.tiles[n].face != t.face)
                return Restored::fail(SnapshotFault::BadUndo,
                                      "an undo entry names tile " + std::to_string(t.number));
            inHistory[n] = 1;
        }

    model.board_.standOnly(standing);
    model.tiles_.clear();
    for (const LevelSnapshot::Tile& t : snapshot.tiles) model.tiles_.push_back({t.cell, t.face, t.standing});
    // A single-sided level shows its front whatever side was saved.
    model.side_ = mode == PlayMode::SingleSided ? Side::Front : snapshot.side;
    model.clockOffset_ = snapshot.seconds;
    model.shufflesLeft_ = snapshot.shufflesLeft;
    for (const UndoHistory::Pair& pair : snapshot.undo) model.undo_.push(pair);
    model.undosUsed_ = snapshot.undosUsed;
    // The census is not part of the snapshot, so it is counted here for hint and testEnd.
    model.recount();
    return model;
}
