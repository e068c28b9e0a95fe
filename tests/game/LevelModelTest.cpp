// The level model driven directly, without a scene: deals, the census, taps, turns, hints, the
// end test, the undo and the snapshot.
#include "play/LevelModel.h"
#include "board/LayoutFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

namespace {

const char* kWorkedExample = "Example\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n";
// One row, tiles two columns apart: every tile is free on both sides.
std::string freeRow(int tiles) {
    std::string row;
    for (int i = 0; i < tiles; ++i) row += i == 0 ? "1" : "01";
    return "Row\n1\n1\n" + std::to_string(row.size()) + "\n4\n" + row + "\n";
}

struct Rig {
    std::mt19937 rng{7};
    std::vector<std::string> lines;
    LevelModel::Services services() {
        return {
            .draw = [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(rng); },
            .log = [this](std::string_view line) { lines.emplace_back(line); }};
    }
    LevelModel model(const std::string& text, PlayMode mode = PlayMode::DoubleSided) {
        return LevelModel(LayoutFile::parse(text), mode, services());
    }
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

void setFaces(LevelModel& m, const std::vector<int>& faces) {
    for (std::size_t n = 0; n < faces.size(); ++n) m.setFace(static_cast<int>(n), faces[n]);
    m.recount();
}

TEST(LevelModel, DealsPairedFacesInTheModesRange) {
    for (const PlayMode mode : {PlayMode::DoubleSided, PlayMode::SingleSided}) {
        Rig rig;
        LevelModel m = rig.model("Eight\n1\n2\n4\n4\n1111\n1111\n", mode);
        for (int round = 0; round < 30; ++round) {
            rig.lines.clear();
            ASSERT_EQ(m.deal(), LevelModel::DealOutcome::Dealt);
            std::map<int, int> count;
            for (const auto& t : m.tiles()) ++count[t.face];
            for (auto [face, n] : count) {
                EXPECT_GE(face, 1);
                EXPECT_LE(face, mode == PlayMode::SingleSided ? 19 : 38);
                EXPECT_EQ(n % 2, 0);
            }
            // Four faces drawn per try; a try without a pair is logged and tried again.
            EXPECT_EQ(rig.count("Stat: "), 4 * (m.failedDeals() + 1));
            EXPECT_EQ(rig.count("РЕБИЛД"), m.failedDeals());
            EXPECT_GT(m.recount(), 0);
        }
    }
}

TEST(LevelModel, DealsThatCannotGiveAPair) {
    Rig rig;
    LevelModel odd = rig.model("Odd\n1\n1\n3\n4\n111\n");
    EXPECT_EQ(odd.deal(), LevelModel::DealOutcome::OddTiles);
    EXPECT_EQ(rig.count("Board Odd: 3 tiles cannot be dealt in pairs"), 1);
    // A tower single-sided: only its top is ever free.
    LevelModel tower = rig.model("Tower\n2\n1\n1\n4\n1\n1\n1\n4\n1\n", PlayMode::SingleSided);
    EXPECT_EQ(tower.deal(), LevelModel::DealOutcome::NoPairCanBe);
    EXPECT_EQ(tower.recount(), 0);
    tower.testEnd();
    EXPECT_TRUE(tower.lost());
}

TEST(LevelModel, CensusPairsEqualFacesHighestFirst) {
    struct Case {
        std::vector<int> faces;
        int pairs;
        int paired;
    };
    const Case cases[] = {
        {{5, 5, 5, 1}, 1, 2}, {{7, 7, 7, 7}, 2, 4}, {{3, 9, 3, 9, 9, 1}, 2, 4}, {{1, 2, 3, 4}, 0, 0}};
    for (const Case& c : cases) {
        Rig rig;
        LevelModel m = rig.model(freeRow(static_cast<int>(c.faces.size())));
        setFaces(m, c.faces);
        EXPECT_EQ(m.freePairs(), c.pairs);
        EXPECT_EQ(m.freeTiles(), static_cast<int>(c.faces.size()));
        const auto& free = m.census().free;
        EXPECT_EQ(std::count_if(free.begin(), free.end(), [](const auto& t) { return t.paired; }), c.paired);
        EXPECT_TRUE(std::is_sorted(free.begin(), free.end(),
                                   [](const auto& a, const auto& b) { return a.face > b.face; }));
    }
    // Single-sided, a tile free only from the back is not counted.
    Rig rig;
    LevelModel single = rig.model(kWorkedExample, PlayMode::SingleSided);
    single.recount();
    EXPECT_EQ(single.freeTiles(), 2);
    LevelModel dual = rig.model(kWorkedExample);
    dual.recount();
    EXPECT_EQ(dual.freeTiles(), 6);
}

TEST(LevelModel, TapsSelectRemoveAndRefuse) {
    Rig rig;
    LevelModel m = rig.model(kWorkedExample);
    // Tiles 0..5 bottom, 6 and 7 on top; 6 and 7 match, 0 matches 2.
    setFaces(m, {4, 9, 4, 8, 9, 8, 3, 3});
    using Kind = LevelModel::Tap::Kind;
    EXPECT_EQ(m.tap(0).kind, Kind::NotPlayable); // covered from the front
    EXPECT_FALSE(m.selected());
    EXPECT_EQ(m.tap(6).kind, Kind::Selected);
    EXPECT_EQ(m.tap(6).kind, Kind::Unchanged);
    m.setTurning(true);
    EXPECT_EQ(m.tap(7).kind, Kind::Refused);
    m.setTurning(false);
    // The selection survives a turn; from the back the bottom layer plays.
    EXPECT_TRUE(m.turn());
    EXPECT_EQ(m.side(), Side::Back);
    const LevelModel::Tap other = m.tap(0);
    EXPECT_EQ(other.kind, Kind::Selected);
    EXPECT_EQ(other.deselected, 6);
    const LevelModel::Tap pair = m.tap(2);
    ASSERT_EQ(pair.kind, Kind::Removed);
    EXPECT_EQ(pair.pair, (std::array<int, 2>{0, 2}));
    EXPECT_EQ(m.tilesLeft(), 6);
    EXPECT_FALSE(m.selected());
    EXPECT_FALSE(m.tiles()[0].standing);
    EXPECT_EQ(m.tap(0).kind, Kind::Refused); // gone
    EXPECT_EQ(m.undoHistory().size(), 1u);
    // Single-sided the board never turns.
    LevelModel single = rig.model(kWorkedExample, PlayMode::SingleSided);
    EXPECT_FALSE(single.turn());
    EXPECT_EQ(single.side(), Side::Front);
}

TEST(LevelModel, HintShowsInPlaceOrTurnsFirst) {
    struct Case {
        Side side;
        std::vector<int> faces;
        bool turned;
    };
    // Top tiles (6, 7) are free from the front only; bottom corners (0, 2, 3, 5) from the back only.
    const Case cases[] = {
        {Side::Front, {1, 2, 30, 4, 5, 6, 30, 7}, false}, // one tile on the front: in place
        {Side::Front, {30, 2, 30, 4, 5, 6, 7, 8}, true},  // both only on the back: turn
        {Side::Back, {1, 2, 3, 4, 5, 6, 30, 30}, true},   // both on the front, seen from the back
        {Side::Back, {30, 2, 3, 4, 5, 30, 7, 8}, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        LevelModel m = rig.model(kWorkedExample);
        if (c.side == Side::Back) m.turn();
        setFaces(m, c.faces);
        const auto hint = m.hint();
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->turned, c.turned);
        EXPECT_EQ(m.side(), c.turned ? otherSide(c.side) : c.side);
        EXPECT_EQ(c.faces[static_cast<std::size_t>(hint->tiles[0])], 30);
        EXPECT_EQ(c.faces[static_cast<std::size_t>(hint->tiles[1])], 30);
    }
    Rig rig;
    LevelModel none = rig.model(freeRow(2));
    setFaces(none, {1, 2});
    EXPECT_FALSE(none.hint());
}

TEST(LevelModel, EndTest) {
    struct Case {
        std::vector<int> faces; // of a free row of four
        int shufflesUsed;
        bool won, lost;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 0, false, false}, // no pair, shuffles left, four free: not lost
        {{1, 2, 3, 4}, 3, false, true},  // no pair, no shuffle: lost
        {{1, 1, 3, 3}, 3, false, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        LevelModel m = rig.model(freeRow(4));
        for (int i = 0; i < c.shufflesUsed; ++i) ASSERT_TRUE(m.shuffle());
        EXPECT_FALSE(m.shuffle() && c.shufflesUsed == 3);
        setFaces(m, c.faces);
        m.testEnd();
        EXPECT_EQ(m.won(), c.won);
        EXPECT_EQ(m.lost(), c.lost);
    }
    Rig rig;
    LevelModel m = rig.model(freeRow(2));
    setFaces(m, {5, 5});
    m.tap(0);
    m.tap(1);
    m.recount();
    m.testEnd();
    EXPECT_TRUE(m.won());
    EXPECT_FALSE(m.lost());
    EXPECT_EQ(m.state(), LevelModel::State::Decided);
    EXPECT_FALSE(m.undo()); // decided
}

TEST(LevelModel, UndoPutsThePairBackInItsSlots) {
    Rig rig;
    LevelModel m = rig.model(freeRow(4));
    setFaces(m, {5, 6, 5, 6});
    m.tap(0);
    m.tap(2);
    m.tap(1); // selected
    m.setTurning(true);
    EXPECT_FALSE(m.undo());
    m.setTurning(false);
    const auto undone = m.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->restored, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(undone->deselected, 1);
    EXPECT_FALSE(m.selected());
    EXPECT_EQ(m.tilesLeft(), 4);
    EXPECT_TRUE(m.tiles()[0].standing);
    EXPECT_EQ(m.tiles()[2].face, 5);
    EXPECT_EQ(m.undosUsed(), 1);
    EXPECT_FALSE(m.undo()); // nothing left
    // A deal renumbers every tile: nothing before it can be put back.
    m.tap(0);
    m.tap(2);
    m.deal();
    EXPECT_TRUE(m.undoHistory().empty());
}

TEST(LevelModel, SnapshotRoundTripsALevelInProgress) {
    Rig rig;
    const Layout layout = LayoutFile::parse(kWorkedExample);
    LevelModel m(layout, PlayMode::DoubleSided, rig.services());
    m.deal();
    setFaces(m, {4, 9, 4, 8, 9, 8, 3, 3});
    m.tap(6);
    m.tap(7);
    m.turn();
    m.tap(0);
    m.tap(2);
    m.shuffle(); // renumbers and clears the history
    m.recount();
    // Remove a pair of the new deal so that the history is not empty.
    const auto hint = m.hint();
    ASSERT_TRUE(hint);
    LevelModel::Tap last;
    for (int n : hint->tiles) {
        if (!m.board().playable(m.tiles()[static_cast<std::size_t>(n)].cell, m.side(), m.mode())) m.turn();
        last = m.tap(n);
    }
    ASSERT_EQ(last.kind, LevelModel::Tap::Kind::Removed);
    m.setClock(73.25);
    m.tap(static_cast<int>(
        std::find_if(m.tiles().begin(), m.tiles().end(), [](const auto& t) { return t.standing; }) -
        m.tiles().begin())); // a selection, which the snapshot does not keep

    const LevelSnapshot saved = m.snapshot();
    auto back = LevelModel::restore(layout, PlayMode::DoubleSided, saved, rig.services());
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(back->snapshot(), saved);
    EXPECT_EQ(back->tilesLeft(), m.tilesLeft());
    EXPECT_EQ(back->side(), m.side());
    EXPECT_EQ(back->shufflesLeft(), 2);
    EXPECT_DOUBLE_EQ(back->seconds(), 73.25);
    EXPECT_FALSE(back->selected());
    EXPECT_EQ(back->recount(), m.recount());
    // Play goes on the same way: the undo puts back the same pair.
    const auto a = m.undo(), b = back->undo();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->pair, b->pair);
    EXPECT_EQ(back->snapshot().tiles, m.snapshot().tiles);
    // The clock goes on from where it stood.
    back->setClock(1.0);
    EXPECT_DOUBLE_EQ(back->seconds(), 74.25);
}

TEST(LevelModel, RestoreRefusesASnapshotThatDoesNotFit) {
    Rig rig;
    const Layout layout = LayoutFile::parse(kWorkedExample);
    LevelModel m(layout, PlayMode::DoubleSided, rig.services());
    m.deal();
    const LevelSnapshot good = m.snapshot();
    struct Case {
        const char* what;
        void (*spoil)(LevelSnapshot&);
        SnapshotFault fault;
    };
    const Case cases[] = {
        {"off the layout",
         [](LevelSnapshot& s) {
             s.tiles[0].cell = {0, 5, 5};
         },
         SnapshotFault::TileOutsideLayout},
        {"shared cell", [](LevelSnapshot& s) { s.tiles[1].cell = s.tiles[0].cell; },
         SnapshotFault::TwoTilesInOneCell},
        {"face", [](LevelSnapshot& s) { s.tiles[0].face = 39; }, SnapshotFault::BadFace},
        {"odd", [](LevelSnapshot& s) { s.tiles[0].standing = false; }, SnapshotFault::OddTileCount},
        {"shuffles", [](LevelSnapshot& s) { s.shufflesLeft = 4; }, SnapshotFault::BadCount},
        {"clock", [](LevelSnapshot& s) { s.seconds = -1.0; }, SnapshotFault::BadCount},
        {"undo of a standing tile",
         [](LevelSnapshot& s) {
             const auto& t = s.tiles[0];
             s.undo.push_back({UndoHistory::Tile{t.cell.layer, t.cell.row, t.cell.column, t.face, 0},
                               UndoHistory::Tile{t.cell.layer, t.cell.row, t.cell.column, t.face, 0}});
         },
         SnapshotFault::BadUndo},
    };
    for (const Case& c : cases) {
        LevelSnapshot s = good;
        c.spoil(s);
        const auto restored = LevelModel::restore(layout, PlayMode::DoubleSided, s, rig.services());
        ASSERT_FALSE(restored) << c.what;
        EXPECT_EQ(restored.reason(), c.fault) << c.what;
    }
    EXPECT_TRUE(LevelModel::restore(layout, PlayMode::DoubleSided, good, rig.services()));
}

} // namespace
