// The saved-level file's format: what is written reads back the same, and what is not a saved level
// is told apart by its reason.
#include "state/SavedLevel.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace {

using GameSettings::SavedLevel;
using GameSettings::SavedLevelFault;
using GameSettings::SavedLevelFile;

// Turns a saved level into JSON text and back, then feeds the reader spoiled copies of that text.
// sample() supplies the record both tests start from: the first compares it whole after the round
// trip, the second changes its JSON one step at a time and expects the matching fault. Its 144
// tiles take 4 by 3 by 12 distinct positions, and the undo pairs name tiles 0, 10, 20 and 30,
// which the tile loop marks as taken.
SavedLevel sample() {
    SavedLevel s;
    s.mode = GameSettings::Mode::SingleSided;
    s.number = 39;
    s.file = "s40";
    s.skin = GameSettings::Skin::SummerNight;
    s.layout = SavedLevelFile::layoutFingerprint("Forty\n1\n1\n2\n4\n11\n");
    s.back = true;
    // An exact binary fraction (754 and one eighth), so rounding cannot upset the exact comparison
    // after the trip through decimal text.
    s.seconds = 754.125;
    s.shufflesLeft = 1;
    s.undosUsed = 2;
    // As many tiles as the largest level, faces up to 38, every tenth taken.
    for (int n = 0; n < 144; ++n)
        s.tiles.push_back({{n / 36, (n / 12) % 3, n % 12}, 1 + n % 38, n % 10 != 0});
    s.undo = {{0, 10}, {20, 30}};
    return s;
}

TEST(SavedLevel, ReadsBackWhatItWroteInAFewKilobytes) {
    const SavedLevel s = sample();
    const std::string text = SavedLevelFile::toJson(s);
    const auto back = SavedLevelFile::fromJson(text);
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(*back, s);
    EXPECT_LT(text.size(), 4096u);
    // Pins the fingerprint to a known value: a changed hash would still pass the round trip, since
    // that only carries the string along.
    EXPECT_EQ(SavedLevelFile::layoutFingerprint("a"), "af63dc4c8601ec8c");
    EXPECT_NE(SavedLevelFile::layoutFingerprint("Forty\n1\n1\n2\n4\n11\n"),
              SavedLevelFile::layoutFingerprint("Forty\n1\n1\n2\n4\n11\n\n"));
}

TEST(SavedLevel, TellsWhyATextIsNoSavedLevel) {
    // Starting from the writer's own output leaves each case one change away from a valid
    // document, so the fault comes from that change.
    const nlohmann::json good = nlohmann::json::parse(SavedLevelFile::toJson(sample()));
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        SavedLevelFault reason;
    };
    // The undo case uses 144 because the tiles are numbered 0 to 143, which makes it the first
    // index outside the list.
    const Case cases[] = {
        {"an array", [](nlohmann::json& d) { d = nlohmann::json::array(); }, SavedLevelFault::WrongFormat},
        {"a later format", [](nlohmann::json& d) { d["format"] = 2; }, SavedLevelFault::WrongFormat},
        {"no mode", [](nlohmann::json& d) { d.erase("mode"); }, SavedLevelFault::BadField},
        {"a path", [](nlohmann::json& d) { d["file"] = "../../etc/passwd"; }, SavedLevelFault::BadField},
        {"a short fingerprint", [](nlohmann::json& d) { d["layout"] = "abc"; }, SavedLevelFault::BadField},
        {"a side of its own", [](nlohmann::json& d) { d["side"] = "left"; }, SavedLevelFault::BadField},
        {"a clock below zero", [](nlohmann::json& d) { d["seconds"] = -1; }, SavedLevelFault::BadField},
        {"no tiles", [](nlohmann::json& d) { d["tiles"] = nlohmann::json::array(); },
         SavedLevelFault::BadField},
        {"a tile of four numbers",
         [](nlohmann::json& d) {
             d["tiles"][3] = {0, 0, 0, 1};
         },
         SavedLevelFault::BadField},
        {"an undo past the tiles", [](nlohmann::json& d) { d["undo"][0][1] = 144; },
         SavedLevelFault::BadField},
    };
    for (const Case& c : cases) {
        nlohmann::json doc = good;
        c.spoil(doc);
        const auto read = SavedLevelFile::fromJson(doc.dump());
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(read.reason(), c.reason) << c.what << ": " << read.message();
    }
    // The loop above dumps well-formed JSON in each case, so NotJson needs raw text: the first 100
    // characters of an object that is far longer.
    const auto cut = SavedLevelFile::fromJson(SavedLevelFile::toJson(sample()).substr(0, 100));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.reason(), SavedLevelFault::NotJson);
}

} // namespace
