// The settings file on disk through a headless engine's data folder.
#include "support/HeadlessGame.h"
#include "support/TinyStorage.h"

#include "model/SessionState.h"
#include "scene/FileIo.h"
#include "scene/Log.h"
#include "state/SettingsEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using GameSettings::FormattedSetting;
using GameSettings::SettingsEditor;

// Runs saving and loading against a real file in a headless game's data folder, with a new
// SessionState standing for a new run. A test sets the session's catalogue first, then saves or
// loads, because loading combines the file with a catalogue that is already built. The helper
// numbers files from 1 and derives each size from that number, so an entry that ends up in the
// wrong place is noticed. The tests cover a normal restart, no file, files that cannot be read and
// a write that fails part-way.
std::shared_ptr<levels::MahjongLevels> builtCatalogue(int dual, int single) {
    auto c = std::make_shared<levels::MahjongLevels>();
    c->DualLevels.emplace();
    c->SingleLevels.emplace();
    for (int i = 1; i <= dual; ++i)
        c->DualLevels->push_back({false, 0.0f, "Level " + std::to_string(i), "d" + std::to_string(i),
                                  1.0f / static_cast<float>(i)});
    for (int i = 1; i <= single; ++i)
        c->SingleLevels->push_back({false, 0.0f, "Solo " + std::to_string(i), "s" + std::to_string(i),
                                    2.0f / static_cast<float>(i)});
    c->currentName = "Solo " + std::to_string(single);
    c->currentLayers = 3;
    c->currentSize = 0.5f;
    return c;
}

class SettingsEditorTest : public ::testing::Test {
protected:
    // A new run of the game: a fresh session on the same data folder.
    void restart() { session_ = std::make_unique<SessionState>(game_.dataDir()); }
    // The reference is good only until restart(), which destroys the session it points to, so the
    // tests call session() afresh each time.
    SessionState& session() { return *session_; }

    std::string path() const { return game_.dataDir() + "/game.settings"; }
    void writeRaw(const std::string& file, const std::string& bytes) const {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when the helper returns. Binary mode keeps the bytes free of newline
        // translation.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    testing_support::HeadlessGame game_;
    // Must stay declared after game_: members are initialised in order of declaration, and this
    // one asks game_ for the data folder.
    std::unique_ptr<SessionState> session_ = std::make_unique<SessionState>(game_.dataDir());
};

TEST_F(SettingsEditorTest, SaveThenLoadAfterARestartGivesBackTheState) {
    session().catalogue = builtCatalogue(3, 2);
    session().catalogue->SingleLevels->at(1).solved = true; // a first win, in single-sided mode
    session().choices.dual.number = 2;
    session().choices.dual.file = "d3";
    session().choices.skin = GameSettings::Skin::SummerNight;
    session().saveSettings();
    ASSERT_TRUE(session().editor.Settings);
    EXPECT_EQ(session().editor.Settings->levels, session().catalogue); // the shared object itself
    EXPECT_FALSE(session().editor.Settings->soundEnabled);

    // A new run: fresh state, a catalogue built from more layout files than were saved.
    restart();
    // The saved catalogue had three double-sided levels and this one has four, so d4 can only come
    // from the built list.
    session().catalogue = builtCatalogue(4, 2);
    session().loadSettings();

    // The number counts from zero while file names count from one, so number 2 goes with d3.
    EXPECT_EQ(session().choices.dual.number, 2);
    EXPECT_EQ(session().choices.dual.file, "d3");
    EXPECT_EQ(session().choices.single.number, 0);
    EXPECT_FALSE(session().choices.single.file); // never switched to single-sided mode
    EXPECT_FALSE(session().choices.singleSided());
    EXPECT_EQ(session().choices.skin, GameSettings::Skin::SummerNight);
    ASSERT_TRUE(session().catalogue);
    const auto& dual = *session().catalogue->DualLevels;
    const auto& single = *session().catalogue->SingleLevels;
    ASSERT_EQ(dual.size(), 4u); // the level shipped after the save is listed too
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(dual[3].fileName, "d4");
    for (std::size_t i = 0; i < dual.size(); ++i) {
        EXPECT_FALSE(dual[i].solved);
        EXPECT_EQ(dual[i].fileName, "d" + std::to_string(i + 1));
        EXPECT_EQ(dual[i].size, 1.0f / static_cast<float>(i + 1));
        EXPECT_EQ(dual[i].solveTime, 0.0f);
    }
    EXPECT_FALSE(single[0].solved);
    // The rebuilt catalogue starts with no level solved, so this flag can only have come from the
    // file.
    EXPECT_TRUE(single[1].solved);
    EXPECT_EQ(single[1].levelName, "Solo 2");
    EXPECT_EQ(session().catalogue->currentName, "Solo 2");
    EXPECT_EQ(session().catalogue->currentLayers, 3);
    EXPECT_EQ(session().catalogue->currentSize, 0.5f);
    ASSERT_TRUE(session().editor.Settings);
    // Compares pointers: after loading, the editor's record and the session share one catalogue
    // object, as they do after saving.
    EXPECT_EQ(session().editor.Settings->levels, session().catalogue);
}

TEST_F(SettingsEditorTest, NoFileChangesNothing) {
    auto built = builtCatalogue(2, 1);
    session().catalogue = built;
    session().loadSettings();
    // Pointer equality shows that the catalogue was not even swapped for an equal copy.
    EXPECT_EQ(session().catalogue, built);
    EXPECT_FALSE(session().editor.Settings);
    // A missing file is an ordinary first start and must not be reported as a problem.
    EXPECT_TRUE(scene::Log::lines().empty());
}

TEST_F(SettingsEditorTest, UnreadableFileIsMovedAsideAndTheBuiltStateKept) {
    FormattedSetting valid;
    valid.levels = builtCatalogue(2, 1);
    const std::string good = SettingsEditor::settingsToBytes(valid);
    // The codec itself accepts a record without a catalogue, as SettingsCodecTest.cpp shows; it is
    // the loading step that must refuse it as bad content.
    FormattedSetting noCatalogue;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The last case is 3 MiB of filler (3 * 1,048,576 bytes) and expects a complaint about length,
    // not about the header, so the size has to be judged first.
    const Case cases[] = {
        {"garbage", "not a settings file", "bad header"},
        {"cut short", good.substr(0, good.size() / 2), "truncated"},
        {"no catalogue", SettingsEditor::settingsToBytes(noCatalogue), "bad content"},
        {"larger than any settings file", std::string(3u << 20, 'x'), "bad length"},
    };
    // An earlier moved-aside file is never overwritten.
    writeRaw(path() + ".bad-1", "older");
    // The suffix 1 is taken by the file above, so the four cases end up in .bad-2 to .bad-5, one
    // new number for each.
    int n = 2;
    for (const auto& c : cases) {
        // Clearing the log makes the check for exactly one line below count this case alone.
        scene::Log::clear();
        writeRaw(path(), c.bytes);
        auto built = builtCatalogue(3, 1);
        session().catalogue = built;
        session().choices.dual.number = 1;
        session().loadSettings();

        EXPECT_EQ(session().catalogue, built) << c.name;
        EXPECT_EQ(session().choices.dual.number, 1) << c.name;
        EXPECT_FALSE(scene::fileExists(path())) << c.name;
        const std::string aside = path() + ".bad-" + std::to_string(n++);
        // The moved file must hold the very bytes that were refused, so nothing of the player's
        // data is lost.
        EXPECT_EQ(scene::readWholeFile(aside), c.bytes) << c.name;
        ASSERT_EQ(scene::Log::lines().size(), 1u) << c.name;
        // Looks for the reason with its opening bracket and colon, for example "(truncated:", so
        // the word appearing elsewhere in the line does not count.
        EXPECT_NE(scene::Log::lines()[0].find(std::string("(") + c.reason + ":"), std::string::npos)
            << c.name << ": " << scene::Log::lines()[0];
        EXPECT_NE(scene::Log::lines()[0].find(aside), std::string::npos) << c.name;
    }
    EXPECT_EQ(scene::readWholeFile(path() + ".bad-1"), "older");
}

TEST_F(SettingsEditorTest, FailedWriteIsLoggedAndLeavesThePreviousFileWhole) {
    session().catalogue = builtCatalogue(5, 5);
    session().saveSettings();
    const auto before = scene::readWholeFile(path());
    ASSERT_TRUE(before);

    // Storage that takes only a few bytes: the write fails part-way.
    session().choices.dual.number = 4;
    session().choices.dual.file = "d5";
    {
        // The object lives only inside these braces, so the checks and the load that follow run
        // after it is gone.
        const testing_support::TinyStorage tiny;
        ASSERT_TRUE(tiny.ok());
        EXPECT_NO_THROW(session().saveSettings());
    }

    EXPECT_EQ(scene::readWholeFile(path()), before);
    EXPECT_TRUE(scene::Log::contains("settings: cannot save"));
    // A failed save must not leave a temporary file behind either; no file name in the folder may
    // contain "tmp".
    for (const auto& entry : std::filesystem::directory_iterator(game_.dataDir())) {
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
    }

    // And the next load still brings back the last good save.
    session().choices.dual.number = 0;
    session().loadSettings();
    EXPECT_EQ(session().choices.dual.number, 0);
    // The session still held d5 from before the failed save. It is gone only because loading put
    // back the first save, which had no file chosen.
    EXPECT_FALSE(session().choices.dual.file);
}

} // namespace
