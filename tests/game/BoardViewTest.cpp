// The board in the scene: tiles made from the level model, named and identified, turned to the
// side up, marked where the census finds them free.
#include "model/BoardFixture.h"

#include "board/FaceDeal.h"
#include "board/LayoutFile.h"
#include "play/BoardView.h"
#include "play/TileIdentity.h"
#include "play/TilePlacer.h"
#include "scene/Api.h"

namespace {

// Adds a dealt level model to the board fixture. Each test builds a BoardView from such a model
// and compares the scene objects with the model's tiles by number.
class BoardViewTest : public BoardFixture {
protected:
    // The model's draw hook captures this fixture and takes numbers from its engine, so a model
    // must not outlive the test that made it. The deal happens before the return, so callers get
    // faces already assigned.
    LevelModel model(const char* text = kWorkedExample, PlayMode mode = PlayMode::DoubleSided) {
        LevelModel m(LayoutFile::parse(text), mode,
                     {.draw = [this](int lo, int hi) { return engine().random().range(lo, hi); },
                      .log = [](std::string_view line) { scene::log(line); }});
        m.deal();
        return m;
    }
};

TEST_F(BoardViewTest, TilesCarryTheirCellNumberAndName) {
    LevelModel m = model();
    BoardView view(engine());
    ASSERT_TRUE(view.build(m, 1.0f));
    ASSERT_EQ(view.tiles().size(), 8u);
    // Slot n of the view must match entry n of the model's tile list; the number in TileIdentity
    // is that same index.
    for (int n = 0; n < 8; ++n) {
        scene::GameObject* tile = view.tile(n);
        ASSERT_NE(tile, nullptr);
        const LevelModel::Tile& t = m.tiles()[static_cast<std::size_t>(n)];
        EXPECT_EQ(tile->tag(), "block");
        EXPECT_EQ(tile->parent(), engine().tree().find("pyramid"));
        const auto* id = tile->getComponent<TileIdentity>();
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->cell, t.cell);
        EXPECT_EQ(id->number, n);
        EXPECT_EQ(tile->name(), TilePlacer::tileName(t.cell, t.face, n));
        const TilePosition p = m.board().position(t.cell);
        EXPECT_NEAR(tile->transform().localPosition().x, p.x, 1e-5f);
        EXPECT_NEAR(tile->transform().localPosition().z, p.z, 1e-5f);
    }
    // The cell is given as layer, row, column and written as y, z, x, followed by the face (17)
    // and the tile number (40).
    EXPECT_EQ(TilePlacer::tileName({2, 0, 5}, 17, 40), "y_2_z_0_x_5_17_40");
}

TEST_F(BoardViewTest, BackSideTurnsTheContainer) {
    LevelModel m = model();
    m.turn();
    BoardView view(engine());
    ASSERT_TRUE(view.build(m, 1.0f));
    const scene::Vec3 e = engine().tree().find("pyramid")->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 180.0f, 1e-3f);
}

TEST_F(BoardViewTest, ARebuildMakesOnlyTheStandingTiles) {
    LevelModel m = model();
    BoardView view(engine());
    ASSERT_TRUE(view.build(m, 1.0f));
    // Any two tiles of a face are removed through the model.
    const auto hint = m.recount() > 0 ? m.hint() : std::nullopt;
    ASSERT_TRUE(hint);
    for (int n : hint->tiles) {
        // The two tiles of a pair need not be playable from the same side, so the model is turned
        // whenever the next one is not playable from the side now up. After the second tap both
        // are gone: 8 - 2 = 6.
        if (!m.board().playable(m.tiles()[static_cast<std::size_t>(n)].cell, m.side(), m.mode())) m.turn();
        m.tap(n);
    }
    ASSERT_EQ(m.tilesLeft(), 6);
    // Dealing again renumbers the six tiles left as 0 to 5, without gaps. A restored level instead
    // keeps the old numbers.
    m.deal();
    endFrame();
    ASSERT_TRUE(view.build(m, 1.0f));
    endFrame();
    ASSERT_EQ(view.tiles().size(), 6u);
    for (int n = 0; n < 6; ++n) EXPECT_EQ(view.tile(n)->getComponent<TileIdentity>()->number, n);
    // Counting by tag in the whole scene shows that the second build also dropped the first
    // build's objects; otherwise 8 + 6 = 14 would be found.
    EXPECT_EQ(engine().tree().findAllWithTag("block").size(), 6u);
    // Clearing takes away the tiles but leaves the container they hang from.
    view.clear();
    endFrame();
    EXPECT_TRUE(engine().tree().findAllWithTag("block").empty());
    view.clear(); // with no tiles: nothing
    EXPECT_NE(engine().tree().find("pyramid"), nullptr);
}

TEST_F(BoardViewTest, ARestoredLevelKeepsItsTileNumbers) {
    LevelModel m = model();
    m.recount();
    const auto hint = m.hint();
    ASSERT_TRUE(hint);
    for (int n : hint->tiles) {
        if (!m.board().playable(m.tiles()[static_cast<std::size_t>(n)].cell, m.side(), m.mode())) m.turn();
        m.tap(n);
    }
    auto back =
        LevelModel::restore(LayoutFile::parse(kWorkedExample), PlayMode::DoubleSided, m.snapshot(), {});
    ASSERT_TRUE(back) << back.message();
    BoardView view(engine());
    ASSERT_TRUE(view.build(*back, 1.0f));
    for (int n = 0; n < 8; ++n) {
        const bool standing = back->tiles()[static_cast<std::size_t>(n)].standing;
        // Removed tiles keep their slot as null, so the numbers of the others do not shift.
        ASSERT_EQ(view.tile(n) != nullptr, standing) << n;
        if (standing) {
            EXPECT_EQ(view.tile(n)->getComponent<TileIdentity>()->number, n);
        }
    }
    EXPECT_EQ(view.tile(hint->tiles[0]), nullptr);
    EXPECT_EQ(engine().tree().findAllWithTag("block").size(), 6u);
    // The undo puts the pair back into its own slots.
    ASSERT_TRUE(back->undo());
    // The view is not rebuilt after the undo; each tile of the pair is put back singly under its
    // old number.
    for (int n : hint->tiles) EXPECT_NE(view.restore(*back, n), nullptr);
    EXPECT_EQ(view.tile(hint->tiles[1])->getComponent<TileIdentity>()->number, hint->tiles[1]);
}

TEST_F(BoardViewTest, MarksFollowTheCensus) {
    for (const PlayMode mode : {PlayMode::DoubleSided, PlayMode::SingleSided}) {
        LevelModel m = model(kWorkedExample, mode);
        BoardView view(engine());
        ASSERT_TRUE(view.build(m, 1.0f));
        m.recount();
        view.showMarks(m);
        view.showMarks(m); // a second census marks nothing twice
        for (int n = 0; n < 8; ++n) {
            scene::GameObject* tile = view.tile(n);
            int marks = 0;
            for (auto* child : tile->children()) marks += child->name() == "mark";
            // With eight tiles, 6 and 7 are free in both modes. Of 0 to 5, double-sided play also
            // frees those where n % 3 is not 1, which leaves out 1 and 4. That makes six marks
            // double-sided and two single-sided.
            const bool top = n >= 6,
                       free = top || mode == PlayMode::DoubleSided ? (top || n % 3 != 1) : false;
            EXPECT_EQ(marks, free ? 1 : 0) << n << " mode " << static_cast<int>(mode);
            if (marks) {
                // A mark has no collider, on itself or below it, so it cannot take a hit meant for
                // its tile.
                EXPECT_EQ(tile->child("mark")->getComponentInChildren<scene::Collider>(), nullptr);
            }
        }
        // Both modes share one engine, so the tiles of the first must be gone before the second
        // builds.
        endFrame();
        view.clear();
        endFrame();
    }
}

TEST_F(BoardViewTest, MeasurementsAndTheFaceShuffle) {
    const LevelModel m = model();
    // Cleared after the model is dealt, because its log hook writes to the same log and would
    // upset the line count.
    scene::Log::clear();
    BoardView::logMeasurements(m.board());
    EXPECT_EQ(scene::Log::lines().size(), 11u);
    EXPECT_TRUE(scene::Log::contains("Level Size Y: 0.3065"));
    EXPECT_TRUE(scene::Log::contains("Max Layer X: 3"));

    const auto draw = [this](int lo, int hi) { return engine().random().range(lo, hi); };
    std::vector<int> two = {1, 2};
    // Two elements have only one arrangement in which both move, so the result is fixed whatever
    // is drawn.
    FaceDeal::sattolo(two, draw);
    EXPECT_EQ(two, (std::vector<int>{2, 1}));
    for (int n : {3, 5, 12})
        for (int round = 0; round < 100; ++round) {
            std::vector<int> a(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = i;
            FaceDeal::sattolo(a, draw);
            int length = 0, at = 0;
            // Follows the permutation from 0 until it returns there. A single cycle visits every
            // index: {1, 2, 0} goes 0, 1, 2, 0 and gives length 3, while an element left in place
            // at 0 would give 1. The bound on length ends the loop if 0 is never reached again.
            do {
                at = a[static_cast<std::size_t>(at)];
                ++length;
            } while (at != 0 && length <= n);
            EXPECT_EQ(length, n);
        }
    // A single element has nowhere to move and stays as it is.
    std::vector<int> one = {7};
    FaceDeal::sattolo(one, draw);
    EXPECT_EQ(one, (std::vector<int>{7}));
}

} // namespace
