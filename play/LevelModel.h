#pragma once
// The level being played, as a model a test can drive without a scene: the board and its tiles
// (cell and face by tile number), the side up, the selection, the census of removable pairs, the
// shuffles left, the clock, the undo history and the state of play (playing, turning, decided).
// The level scene's controller shows it and feeds it input; the bot, the tool and the tests drive
// it the same way. It draws random numbers and writes log lines only through the services handed
// in. A level in progress can be written out as a snapshot and built again from it exactly.
#include "base/Result.h"
#include "board/Board.h"
#include "board/BoardCell.h"
#include "board/Layout.h"
#include "play/UndoHistory.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

struct LevelSnapshot {
    struct Tile {
        BoardCell cell;
        int face = 0;
        bool standing = true; // a removed tile keeps its number for the undo
        bool operator==(const Tile&) const = default;
    };
    std::vector<Tile> tiles; // by tile number
    Side side = Side::Front;
    double seconds = 0.0;
    int shufflesLeft = 0;
    std::vector<UndoHistory::Pair> undo; // oldest first
    int undosUsed = 0;
    bool operator==(const LevelSnapshot&) const = default;
};

enum class SnapshotFault {
    TileOutsideLayout, // a tile's cell is not a tile cell of the layout
    TwoTilesInOneCell,
    BadFace,      // a face outside the mode's range
    OddTileCount, // standing tiles cannot be paired
    BadUndo,      // an undo entry names no removed tile of the snapshot
    BadCount,     // shuffles or undos outside their range, or a clock that is not a time
};

class LevelModel {
public:
    static constexpr int kShuffles = 3;
    // Deals tried before giving up on one with a removable pair; the end test then decides.
    static constexpr int kDealLimit = 1000;

    struct Services {
        std::function<int(int, int)> draw;         // uniform integer in [lo, hi)
        std::function<void(std::string_view)> log; // one line of the log
        // One debug line (each deal's draws and retries); `log` takes them when this is absent.
        std::function<void(std::string_view)> debug = {};
    };

    struct Tile {
        BoardCell cell;
        int face = 0;
        bool standing = true;
    };

    // One tile playable on a side the mode plays, as the last census found it.
    struct FreeTile {
        int number = 0;
        BoardCell cell;
        int face = 0;
        bool front = false;
        bool back = false;
        bool paired = false; // one of the pairs the census counted
    };
    struct Census {
        std::vector<FreeTile> free; // highest face first
        int pairs = 0;
    };

    enum class DealOutcome {
        Dealt,       // a removable pair exists
        NoPairCanBe, // fewer than two tiles are playable: no deal can give a pair
        GaveUp,      // kDealLimit deals without a pair
        OddTiles,    // nothing dealt: the tiles cannot be paired
    };

    struct Tap {
        enum class Kind {
            Refused,     // no such tile, or the board is turning
            NotPlayable, // not free on the side up
            Unchanged,   // the selected tile again
            Selected,    // the tile is now the one selected
            Removed,     // it completed a pair
        };
        Kind kind = Kind::Refused;
        int deselected = -1;             // Selected: the tile that was selected before, if any
        std::array<int, 2> pair{-1, -1}; // Removed: the first tile taken, then this one
    };

    struct Hint {
        std::array<int, 2> tiles{};
        bool turned = false; // the pair lies on the other side: the side up has changed
    };

    struct Undone {
        UndoHistory::Pair pair;
        std::array<bool, 2> restored{false, false};
        int deselected = -1;
    };

    enum class State { Playing, Turning, Decided };

    LevelModel(Layout layout, PlayMode mode, Services services);
    // A level in progress, from what snapshot() wrote.
    static base::Result<LevelModel, SnapshotFault> restore(Layout layout, PlayMode mode,
                                                           const LevelSnapshot& snapshot, Services services);
    LevelSnapshot snapshot() const;

    const Board& board() const { return board_; }
    PlayMode mode() const { return mode_; }
    // By tile number; a removed tile keeps its slot, no longer standing.
    const std::vector<Tile>& tiles() const { return tiles_; }
    int tilesLeft() const { return board_.tileCount(); }
    Side side() const { return side_; }
    std::optional<int> selected() const { return selected_; }
    const Census& census() const { return census_; }
    int freePairs() const { return census_.pairs; }
    int freeTiles() const { return static_cast<int>(census_.free.size()); }
    int shufflesLeft() const { return shufflesLeft_; }
    double seconds() const { return clockOffset_ + sceneSeconds_; }
    const UndoHistory& undoHistory() const { return undo_; }
    int undosUsed() const { return undosUsed_; }
    int failedDeals() const { return failedDeals_; }

    State state() const;
    bool won() const { return won_; }
    bool lost() const { return lost_; }
    bool decided() const { return won_ || lost_; }
    bool turning() const { return turning_; }

    // Faces for every standing tile, dealt again until a pair is removable (at most kDealLimit
    // times). New faces and numbers: the selection and the undo history are cleared.
    DealOutcome deal();
    // The shuffle: a deal, and one shuffle fewer. Nothing when none is left.
    std::optional<DealOutcome> shuffle();
    // Counts the removable pairs of the board as it stands; the hint and the end test read it.
    int recount();
    // The end test, on the last census: won with no tile left; lost with tiles left, no pair, and
    // fewer than two playable tiles or no shuffle left. Once decided, it stays so.
    void testEnd();

    Tap tap(int number);
    // Turns the board over (double-sided only); false single-sided.
    bool turn();
    // The whole time the board is turning, as the view sees it.
    void setTurning(bool turning) { turning_ = turning; }
    // The first counted pair of the last census; the board turns first when neither tile is free
    // on the side up. Nothing when the census counted no pair.
    std::optional<Hint> hint();
    // Puts the last removed pair back; nothing once decided, while turning or with nothing removed.
    std::optional<Undone> undo();
    // The time since the level scene started.
    void setClock(double sceneSeconds) { sceneSeconds_ = sceneSeconds; }

    // A tile given another face, for tests and tools that arrange a deal.
    void setFace(int number, int face);

private:
    std::optional<std::vector<int>> dealFaces();
    void log(std::string_view line) const;
    void logDebug(std::string_view line) const;

    Board board_;
    PlayMode mode_;
    Services services_;
    std::vector<Tile> tiles_;
    Side side_ = Side::Front;
    std::optional<int> selected_;
    Census census_;
    int shufflesLeft_ = kShuffles;
    double clockOffset_ = 0.0;
    double sceneSeconds_ = 0.0;
    UndoHistory undo_;
    int undosUsed_ = 0;
    int failedDeals_ = 0;
    bool turning_ = false;
    bool won_ = false;
    bool lost_ = false;
};
