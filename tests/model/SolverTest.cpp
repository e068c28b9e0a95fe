// The solver against every order of removals on small boards, and on boards whose answer is known.
#include "board/Solver.h"
#include "board/FreedomRules.h"
#include "board/LayoutFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// The column, the layer and the row of a tile; its cell is layout.cells[y].at(z, x), row before
// column.
struct Cell {
    int x, y, z;
};

// Goes layer by layer, row by row, and takes the cells holding 1, so a 2 gets no entry. The place
// in this list is the tile's number: faces and alive are indexed by it, and the agreement test
// hands the same faces to the solver, so the order here must be the solver's own.
std::vector<Cell> tileCells(const Layout& layout) {
    std::vector<Cell> out;
    for (int y = 0; y < layout.layerCount; ++y)
        for (int z = 0; z < layout.layerZ[static_cast<std::size_t>(y)]; ++z)
            for (int x = 0; x < layout.layerX[static_cast<std::size_t>(y)]; ++x)
                if (layout.cells[static_cast<std::size_t>(y)].at(z, x) == 1) out.push_back({x, y, z});
    return out;
}

// Every order of removals, no shortcuts: true when one clears the board.
bool bruteForce(Layout& layout, const std::vector<Cell>& cells, const std::vector<int>& faces,
                std::vector<char>& alive, bool single) {
    // Built anew at each depth, because the calls above have taken tiles out of the layout.
    const FreedomRules rules(layout);
    std::vector<int> playable;
    // Tells a cleared board from a stuck one: with no tile alive the answer is true, with tiles
    // left and no pair to take it is false.
    bool any = false;
    for (std::size_t t = 0; t < cells.size(); ++t) {
        if (!alive[t]) continue;
        any = true;
        const Cell& c = cells[t];
        // With single set, only the front can free a tile; otherwise either side will do.
        if (rules.freeFromFront(c.x, c.y, c.z) || (!single && rules.freeFromBack(c.x, c.y, c.z)))
            playable.push_back(static_cast<int>(t));
    }
    if (!any) return true;
    // Starting j after i tries each pair once. Both tiles must be playable before either goes, so
    // a tile freed by its own partner's removal does not count.
    for (std::size_t i = 0; i < playable.size(); ++i)
        for (std::size_t j = i + 1; j < playable.size(); ++j) {
            const auto a = static_cast<std::size_t>(playable[i]), b = static_cast<std::size_t>(playable[j]);
            if (faces[a] != faces[b]) continue;
            // A removal is written in two places: alive keeps the tile out of the next list, and
            // the zeroed cell is what the rules see when they judge its neighbours.
            for (auto t : {a, b}) {
                alive[t] = 0;
                layout.cells[static_cast<std::size_t>(cells[t].y)].at(cells[t].z, cells[t].x) = 0;
            }
            const bool won = bruteForce(layout, cells, faces, alive, single);
            // Put back before the result is looked at, so that a win also leaves the layout as it
            // was. The test builds its solver from the same layout afterwards and needs the full
            // board.
            for (auto t : {a, b}) {
                alive[t] = 1;
                layout.cells[static_cast<std::size_t>(cells[t].y)].at(cells[t].z, cells[t].x) = 1;
            }
            if (won) return true;
        }
    return false;
}

// A random board of at most `most` tiles over one to three layers of random shift types, some
// cells holding 2 (no tile, but a side neighbour).
Layout randomLayout(std::mt19937_64& rng, int most) {
    // Both bounds are included. Every draw moves the shared generator on, so one draw more or less
    // changes all boards after it.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Layout layout;
    layout.name = "random";
    layout.layerCount = pick(1, 3);
    for (int y = 0; y < layout.layerCount; ++y) {
        // At most three layers of two rows by four columns, 24 cells, which can hold more tiles
        // than the 12 the test allows.
        const int rows = pick(1, 2), columns = pick(2, 4);
        layout.layerZ.push_back(rows);
        layout.layerX.push_back(columns);
        // One draw in ten gives shift 5; the others spread evenly over 1 to 4.
        layout.layerShift.push_back(pick(0, 9) == 0 ? 5 : pick(1, 4));
        Matrix m(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // Rolls 0 to 5 make a tile, 9 makes a 2, and 6 to 8 leave the cell empty: six, one
                // and three in ten.
                const int roll = pick(0, 9);
                m.at(r, c) = roll < 6 ? 1 : roll == 9 ? 2 : 0;
            }
        layout.cells.push_back(m);
    }
    // Keep an even count within `most`, dropping tiles from the top down.
    int count = static_cast<int>(tileCells(layout).size());
    // The three loops share one stop condition, so dropping ends at the first count that is both
    // small enough and even. With most at 12, 15 tiles lose three and 7 lose one; a count of 0 is
    // left alone.
    for (int y = layout.layerCount - 1; y >= 0 && (count > most || count % 2 != 0); --y) {
        Matrix& m = layout.cells[static_cast<std::size_t>(y)];
        for (int r = 0; r < m.rows() && (count > most || count % 2 != 0); ++r)
            for (int c = 0; c < m.columns() && (count > most || count % 2 != 0); ++c)
                if (m.at(r, c) == 1) {
                    m.at(r, c) = 0;
                    --count;
                }
    }
    layout.tileCount = count;
    return layout;
}

// Faces are drawn in pairs, so each occurs an even number of times. The tile count must be even: 7
// would give just 6 faces. No tiles give an empty list.
std::vector<int> randomFaces(std::mt19937_64& rng, int tiles, int faceKinds) {
    std::vector<int> faces;
    for (int i = 0; i < tiles / 2; ++i) {
        const int f = std::uniform_int_distribution<int>(1, faceKinds)(rng);
        faces.push_back(f);
        faces.push_back(f);
    }
    std::shuffle(faces.begin(), faces.end(), rng);
    return faces;
}

TEST(Solver, AgreesWithEveryOrderOfRemovalsOnSmallBoards) {
    // The fixed seed repeats the same boards with one standard library; another may deal
    // differently, since the distributions and the shuffle are not laid down number by number.
    std::mt19937_64 rng(2024);
    int won = 0, lost = 0;
    for (int round = 0; round < 1500; ++round) {
        Layout layout = randomLayout(rng, 12);
        const auto cells = tileCells(layout);
        // Odd rounds are single, with faces drawn from two or four kinds; even rounds are double,
        // with one or three.
        const bool single = round % 2 == 1;
        const auto faces = randomFaces(rng, static_cast<int>(cells.size()), 1 + round % 4);
        std::vector<char> alive(cells.size(), 1);
        const bool expected = bruteForce(layout, cells, faces, alive, single);
        const Solver solver(layout, playModeOf(single));
        const SolveResult got = solver.solve(faces);
        // Checked first, because the comparison below would take Undecided for Lost.
        ASSERT_NE(got.verdict, SolveVerdict::Undecided) << "round " << round;
        ASSERT_EQ(got.verdict == SolveVerdict::Won, expected)
            << "round " << round << (single ? " single" : " double");
        // Restarting after every node keeps only what was proved lost: the same answer.
        ASSERT_EQ(solver.solve(faces, Solver::kDefaultBudget, 1).verdict, got.verdict) << "round " << round;
        (expected ? won : lost) += 1;
    }
    // Both answers are well represented, so neither half of the agreement is vacuous.
    EXPECT_GT(won, 300);
    EXPECT_GT(lost, 200);
}

// The layout text gives the name and the number of layers, then for each layer its rows, its
// columns, one more number and the cells. The faces follow in tile order, first layer first.
struct KnownCase {
    const char* what;
    const char* layout;
    std::vector<int> faces;
    SolveVerdict single;
    SolveVerdict dual;
};

TEST(Solver, KnownBoards) {
    // In the crossed stacks each layer holds a 1 and a 2. Single-sided play reaches one layer at
    // first, whose faces differ, so it is stuck; with the back open too, the 1 of one layer pairs
    // with the 1 of the other. In the crossed row 1 2 1 2 the free ends differ from the start, and
    // in 21212 both tiles have a 2 on either side.
    const std::vector<KnownCase> cases = {
        {"a stack of one pair: the back frees the lower",
         "S\n2\n1\n1\n4\n1\n1\n1\n4\n1\n",
         {1, 1},
         SolveVerdict::Lost,
         SolveVerdict::Won},
        {"a row from the ends in",
         "R\n1\n1\n4\n4\n1111\n",
         {1, 2, 2, 1},
         SolveVerdict::Won,
         SolveVerdict::Won},
        {"a row with crossed ends",
         "R\n1\n1\n4\n4\n1111\n",
         {1, 2, 1, 2},
         SolveVerdict::Lost,
         SolveVerdict::Lost},
        {"two crossed stacks",
         "X\n2\n1\n2\n4\n11\n1\n2\n4\n11\n",
         {1, 2, 2, 1},
         SolveVerdict::Lost,
         SolveVerdict::Won},
        {"two plain stacks",
         "P\n2\n1\n2\n4\n11\n1\n2\n4\n11\n",
         {1, 1, 2, 2},
         SolveVerdict::Won,
         SolveVerdict::Won},
        {"the only order takes the wrong-looking pair first",
         "W\n1\n1\n6\n4\n111111\n",
         {1, 2, 3, 3, 2, 1},
         SolveVerdict::Won,
         SolveVerdict::Won},
        {"a tile walled in by cells that hold no tile",
         "Q\n1\n1\n5\n4\n21212\n",
         {1, 1},
         SolveVerdict::Lost,
         SolveVerdict::Lost},
        {"an empty board", "E\n1\n1\n2\n4\n00\n", {}, SolveVerdict::Won, SolveVerdict::Won},
    };
    for (const KnownCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Layout layout = LayoutFile::parse(c.layout);
        EXPECT_EQ(Solver(layout, PlayMode::SingleSided).solve(c.faces).verdict, c.single);
        EXPECT_EQ(Solver(layout, PlayMode::DoubleSided).solve(c.faces).verdict, c.dual);
    }
}

TEST(Solver, BudgetLeavesTheAnswerOpen) {
    std::string rows;
    for (int r = 0; r < 6; ++r) rows += "111111\n";
    const Layout layout = LayoutFile::parse("Block\n1\n6\n6\n4\n" + rows);
    const Solver solver(layout, PlayMode::SingleSided);
    const auto faces = solver.deal(3);
    ASSERT_TRUE(faces);
    // A budget of one is too small to settle 36 tiles, and the solver has to say so instead of
    // reporting Lost.
    const SolveResult tight = solver.solve(*faces, 1);
    EXPECT_EQ(tight.verdict, SolveVerdict::Undecided);
    // Won or Lost will both do here; the default budget just has to reach one of them.
    EXPECT_NE(solver.solve(*faces).verdict, SolveVerdict::Undecided);
}

TEST(Solver, DealsAsTheGameDealsWithAPairToStart) {
    const Layout layout = LayoutFile::parse("Two\n2\n2\n4\n4\n1111\n1111\n1\n2\n3\n11\n");
    for (bool single : {true, false}) {
        const Solver solver(layout, playModeOf(single));
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            const auto faces = solver.deal(seed);
            ASSERT_TRUE(faces);
            // A second deal from the same solver must match, so no state may carry over from one
            // deal to the next.
            EXPECT_EQ(faces, solver.deal(seed));
            // Two rows of four and one row of two.
            ASSERT_EQ(faces->size(), 10u);
            // Indexed by face, up to 38, so 40 slots are enough; the range asserts below run
            // before a face is used as an index.
            std::vector<int> counts(40, 0), freeCounts(40, 0);
            const FreedomRules rules(layout);
            for (std::size_t t = 0; t < faces->size(); ++t) {
                const int f = (*faces)[t];
                ASSERT_GE(f, 1);
                ASSERT_LE(f, single ? 19 : 38);
                ++counts[static_cast<std::size_t>(f)];
                // Tiles and faces share their numbering, so tile t carries face t.
                const auto& tile = solver.tiles()[t];
                if (rules.playable(tile.column, tile.layer, tile.row, playModeOf(single)))
                    ++freeCounts[static_cast<std::size_t>(f)];
            }
            EXPECT_TRUE(std::all_of(counts.begin(), counts.end(), [](int c) { return c % 2 == 0; }));
            // Some face lies on two free tiles, so the first move exists.
            EXPECT_TRUE(std::any_of(freeCounts.begin(), freeCounts.end(), [](int c) { return c >= 2; }));
        }
    }
    // Three tiles cannot be split into pairs, so there is no deal.
    EXPECT_FALSE(Solver(LayoutFile::parse("Odd\n1\n1\n3\n4\n111\n"), PlayMode::SingleSided).deal(1));
}

} // namespace
