// The preference store and the file layer under every save: files that exist but cannot be read,
// files set aside, interrupted saves, and saves reached through a symbolic link.
#include "support/TempDir.h"
#include "support/TwoProcesses.h"
#include "support/UnreadableFiles.h"

#include "scene/FileIo.h"
#include "scene/Log.h"
#include "scene/Preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace {

using testing_support::TempDir;

std::string contents(const std::string& path) {
    return scene::readWholeFile(path).value_or("<none>");
}

// Runs once for each kind of unreadable thing, in a directory of its own. Saves must be refused so
// that the thing on disk stays as it was, while setInt and getInt go on working on the values in
// memory.
TEST(SaveFile, AnUnreadablePreferenceFileIsLeftAsItIsAndTheSessionRunsOnDefaults) {
    for (const auto& kind : testing_support::unreadableKinds()) {
        TempDir dir;
        const std::string file = dir.str() + "/preferences.json";
        if (!kind.make(file)) continue; // root reads a file without permissions
        // Cleared for each kind, because the size check below wants exactly one line from this
        // start and not those of earlier kinds.
        scene::Log::clear();
        // A FIFO must not block start-up.
        auto opened = std::async(std::launch::async, [&] {
            scene::Preferences prefs(file);
            prefs.setInt("Sound", 0);
            // The fallback of 1 differs from the 0 just set, so a result of 0 can only be the
            // value kept in memory.
            return std::make_pair(prefs.savesRefused(), prefs.getInt("Sound", 1));
        });
        ASSERT_EQ(opened.wait_for(std::chrono::seconds(5)), std::future_status::ready) << kind.name;
        const auto [refused, sound] = opened.get();
        EXPECT_TRUE(refused) << kind.name;
        EXPECT_EQ(sound, 0) << kind.name << ": the session keeps its value in memory";
        EXPECT_TRUE(testing_support::stillThere(file, kind)) << kind.name;
        EXPECT_EQ(scene::Log::lines().size(), 1u) << kind.name;
        EXPECT_TRUE(scene::Log::contains("cannot read " + file)) << kind.name;
        testing_support::removeThing(file);
    }
}

// Each pass puts damaged text in place, opens it, which moves it to the next free number, and
// saves a good file under the original name. In the third pass .bad-1 and .bad-2 are taken, so the
// bytes go to .bad-3 and neither earlier one is overwritten.
TEST(SaveFile, EveryDamagedPreferenceFileSetAsideIsKept) {
    TempDir dir;
    const std::string file = dir.str() + "/preferences.json";
    // The second text is valid JSON, but its top level is an array instead of an object of keys,
    // so parsing alone is not enough to accept a file.
    for (const char* damaged : {"{not json", "[1, 2]", "\x01\x02"}) {
        std::ofstream(file) << damaged;
        scene::Preferences prefs(file);
        // Unlike an unreadable file, a damaged one does not block saving: its bytes are kept under
        // another name, so writing a new file loses nothing.
        EXPECT_FALSE(prefs.savesRefused());
        prefs.setInt("Sound", 1);
    }
    EXPECT_EQ(contents(file + ".bad-1"), "{not json");
    EXPECT_EQ(contents(file + ".bad-2"), "[1, 2]");
    EXPECT_EQ(contents(file + ".bad-3"), "\x01\x02");
    // A fresh object reads the file again, so this shows that the last setInt reached the disk.
    EXPECT_EQ(scene::Preferences(file).getInt("Sound"), 1);
}

// A temporary goes only if it carries this file's prefix, is old, and is not locked. The table
// breaks one of these conditions at a time, and the process number in the name decides nothing.
TEST(SaveFile, TemporariesOfInterruptedSavesAreRemovedAtTheNextStartAndNoWriterLosesItsOwn) {
    TempDir dir;
    const std::string file = dir.str() + "/preferences.json";
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    struct Case {
        const char* name;
        std::string path;
        bool aged;
        bool locked;
        bool removed;
    };
    // pid 1 always runs: a name that a live process holds now tells nothing of who wrote it.
    const Case cases[] = {
        {"named after no live process", file + ".tmp-2147483647", true, false, true},
        {"named after a live process", file + ".tmp-1", true, false, true},
        {"of this kind of name", file + ".tmp-1-0-7", true, false, true},
        {"just made by a writer that has not locked it yet", file + ".tmp-1-1-7", false, false, false},
        {"locked by a writer that is still writing", file + ".tmp-1-2-7", true, true, false},
        {"of another file", dir.str() + "/game.settings.tmp-2147483647", true, false, false},
    };
    // The descriptors stay open until the checks are done: a flock lasts only as long as its open
    // file, and closing one earlier would make the locked case look abandoned.
    std::vector<int> locks;
    for (const Case& c : cases) {
        // The stream is a temporary object that closes at the end of this statement, so no late
        // flush can renew the time set on the next line.
        std::ofstream(c.path) << "half";
        if (c.aged) std::filesystem::last_write_time(c.path, old);
        if (c.locked) {
            locks.push_back(::open(c.path.c_str(), O_RDONLY));
            // LOCK_NB makes a lock that cannot be had fail the test at once instead of hanging it.
            ASSERT_EQ(::flock(locks.back(), LOCK_EX | LOCK_NB), 0);
        }
    }
    scene::Log::clear();
    // Opening the preferences is enough to clean up; nothing has been saved yet when the table is
    // checked.
    scene::Preferences prefs(file);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(c.path), !c.removed) << c.name;
        EXPECT_EQ(scene::Log::contains("removed " + c.path), c.removed) << c.name;
    }
    for (int fd : locks) ::close(fd);

    // A save leaves no temporary of its own behind.
    prefs.setInt("Sound", 1);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("preferences.json.tmp-")) {
            // Only the fresh and the locked temporary may still carry this prefix. The indices
            // follow the order of the table above, so a row inserted before them must shift them
            // too.
            EXPECT_TRUE(entry.path().string() == cases[3].path || entry.path().string() == cases[4].path)
                << entry.path();
        }
    }
}

TEST(SaveFile, ASaveThroughASymbolicLinkReplacesTheTargetAndKeepsTheLink) {
    TempDir dir;
    const std::string target = dir.str() + "/elsewhere/real.json";
    std::filesystem::create_directories(dir.str() + "/elsewhere");
    std::ofstream(target) << R"({"Sound": 0})";
    const std::string link = dir.str() + "/preferences.json";
    // The link's text is relative and counts from the link's own directory, not the working
    // directory, so the writer has to resolve it that way to find the real file.
    std::filesystem::create_symlink("elsewhere/real.json", link);

    scene::Preferences prefs(link);
    // The fallback 7 is neither stored nor set anywhere here, so 0 proves the value was read
    // through the link.
    EXPECT_EQ(prefs.getInt("Sound", 7), 0);
    prefs.setInt("Sound", 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Opens the target by its own path, so the new value must be in the real file and not in a
    // copy that took the link's place.
    EXPECT_EQ(scene::Preferences(target).getInt("Sound"), 1);

    // A damaged file behind the link is set aside beside its target; the link stays.
    std::ofstream(target) << "{broken";
    scene::Preferences again(link);
    again.setInt("Sound", 0);
    EXPECT_EQ(contents(target + ".bad-1"), "{broken");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(scene::Preferences(target).getInt("Sound", 7), 0);
}

// The two links point at each other, so following them reaches no file. The write must give up
// with an error and leave both links alone.
TEST(SaveFile, ALinkLoopIsRefusedAndNothingIsReplaced) {
    TempDir dir;
    const std::string a = dir.str() + "/a", b = dir.str() + "/b";
    std::filesystem::create_symlink(b, a);
    std::filesystem::create_symlink(a, b);
    std::string error;
    EXPECT_FALSE(scene::writeFileAtomic(a, "x", &error));
    EXPECT_NE(error.find("links"), std::string::npos) << error;
    // is_symlink looks at the link itself without following it, so it works even on a loop.
    EXPECT_TRUE(std::filesystem::is_symlink(a));
    EXPECT_TRUE(std::filesystem::is_symlink(b));
}

TEST(SaveFile, ReadsTellMissingFromUnreadableFromTooLarge) {
    TempDir dir;
    EXPECT_EQ(scene::readRegularFile(dir.str() + "/none").status, scene::ReadStatus::Missing);
    // The link exists as a directory entry but its target does not, and that counts as Missing,
    // the same as no file at all.
    std::filesystem::create_symlink(dir.str() + "/none", dir.str() + "/dangling");
    EXPECT_EQ(scene::readRegularFile(dir.str() + "/dangling").status, scene::ReadStatus::Missing);
    // A directory exists but is not a regular file, so it is Unreadable rather than Missing.
    EXPECT_EQ(scene::readRegularFile(dir.str()).status, scene::ReadStatus::Unreadable);
    std::ofstream(dir.str() + "/ten") << "0123456789";
    // The limit is inclusive: ten bytes are TooLarge for a limit of 9 and read whole with a limit
    // of 10.
    EXPECT_EQ(scene::readRegularFile(dir.str() + "/ten", 9).status, scene::ReadStatus::TooLarge);
    const scene::FileRead whole = scene::readRegularFile(dir.str() + "/ten", 10);
    EXPECT_EQ(whole.status, scene::ReadStatus::Ok);
    EXPECT_EQ(whole.bytes, "0123456789");
}

// Each object holds values read at its start, so a save that simply wrote them out would undo what
// the other process stored meanwhile. The counts and both choices survive only if a save merges
// with the file as it is now.
TEST(SaveFile, TwoProcessesOnOnePreferenceFileAddUpTheirCountsAndKeepEachOthersChoices) {
    TempDir dir;
    const std::string file = dir.str() + "/preferences.json";
    constexpr int kLaunches = 100;
    auto launch = [&](int sound) {
        return [&file, sound] {
            scene::Preferences prefs(file); // read once at start, as the game does
            // Each process sets a key of its own, SoundA to 1 or SoundB to 0, so a choice lost to
            // the other's save shows up below as the fallback -1.
            prefs.setInt(sound ? "SoundA" : "SoundB", sound);
            // Many small additions give the two processes many chances to interleave; one lost
            // update would leave the total under 200.
            for (int i = 0; i < kLaunches; ++i) prefs.addInt("GameLaunch", 1);
        };
    };
    ASSERT_TRUE(testing_support::runAtOnce({launch(1), launch(0)}));
    const scene::Preferences after(file);
    EXPECT_EQ(after.getInt("GameLaunch"), 2 * kLaunches);
    EXPECT_EQ(after.getInt("SoundA", -1), 1);
    EXPECT_EQ(after.getInt("SoundB", -1), 0);

    // Two copies started before either wrote: one switches the sound off, the other counts a launch.
    scene::Preferences first(file), second(file);
    first.setInt("Sound", 0);
    second.addInt("GameLaunch", 1);
    EXPECT_EQ(second.getInt("Sound", -1), 0) << "the other copy's choice is read with the merge";
    const scene::Preferences last(file);
    EXPECT_EQ(last.getInt("Sound", -1), 0);
    EXPECT_EQ(last.getInt("GameLaunch"), 2 * kLaunches + 1);
}

// For a counter the change since base is added to the stored count: base 3, mine 5 and stored 4
// give 4 + (5 - 3) = 6, held at INT_MAX. For other keys mine wins where it differs from base,
// deletion included; otherwise the stored state stands.
TEST(SaveFile, PreferenceMergeRules) {
    using V = scene::Preferences::Values;
    struct Case {
        const char* name;
        V base, mine, stored, merged;
    };
    // Only names in this set are added up; Sound is not among them and follows the rule for
    // choices.
    const std::set<std::string, std::less<>> counters = {"GameLaunch"};
    const Case cases[] = {
        {"counts add", {{"GameLaunch", 3}}, {{"GameLaunch", 5}}, {{"GameLaunch", 4}}, {{"GameLaunch", 6}}},
        {"a count from nothing", {}, {{"GameLaunch", 1}}, {{"GameLaunch", 9}}, {{"GameLaunch", 10}}},
        {"my changed choice wins", {{"Sound", 1}}, {{"Sound", 0}}, {{"Sound", 1}}, {{"Sound", 0}}},
        {"an unchanged choice is the stored one",
         {{"Sound", 1}},
         {{"Sound", 1}},
         {{"Sound", 0}},
         {{"Sound", 0}}},
        {"a key I deleted stays deleted", {{"Sound", 1}}, {}, {{"Sound", 1}}, {}},
        {"a key the other added is kept", {}, {}, {{"Sound", 0}}, {{"Sound", 0}}},
        {"counts stay within int",
         {{"GameLaunch", 0}},
         {{"GameLaunch", 2}},
         {{"GameLaunch", INT_MAX}},
         {{"GameLaunch", INT_MAX}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene::Preferences::merged(c.base, c.mine, c.stored, counters), c.merged) << c.name;
}

} // namespace
