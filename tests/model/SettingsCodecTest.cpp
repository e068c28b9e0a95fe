// The settings record through our writer and back, and the shape of what the writer emits.
#include "state/SettingsEditor.h"
#include "state/nrbf/Format.h"
#include "state/nrbf/GraphReader.h"

#include <gtest/gtest.h>

namespace {

using GameSettings::FormattedSetting;
using GameSettings::SettingsEditor;

// Checks the settings bytes from two sides: by reading them back through SettingsEditor, and by
// looking at the raw bytes and the object graph the writer emits. The sample catalogue feeds both,
// and its list lengths matter: five double-sided levels and one single-sided level give the padded
// lists and repeated class records that the last test counts. Its names include an empty one, one
// with a trailing space and one in Cyrillic, so trimming or a wrong encoding would show.
std::shared_ptr<levels::MahjongLevels> sampleCatalogue() {
    auto c = std::make_shared<levels::MahjongLevels>();
    c->DualLevels = std::vector<levels::CatalogueLevel>{
        {false, 0.0f, "First steps", "d1", 1.918f},
        {true, 0.0f, "Twin towers ", "d2", 0.68f - 7 * 0.01f},
        {false, 0.0f, "", "d3", 0.0f},
        {true, 0.0f, "Пирамида", "d4", 2.9f},
        {false, 0.0f, "Five", "d5", 1.0f},
    };
    c->SingleLevels = std::vector<levels::CatalogueLevel>{{true, 0.0f, "Solo", "s1", 1.49f}};
    c->currentName = "Solo";
    c->currentLayers = 4;
    c->currentWidth = 0;
    c->currentHeight = 0;
    c->currentSize = 1.385f;
    return c;
}

// The arguments are not interchangeable: a is what was written and b what was read. solveTime is
// checked on b alone and against zero, because the field is not stored and a may hold another
// value. A failed ASSERT leaves only this helper, so the calling test carries on after it.
void expectSameCatalogue(const levels::MahjongLevels& a, const levels::MahjongLevels& b) {
    // Presence is compared before content, which keeps a missing list distinct from an empty one
    // and makes the dereferences below valid for both sides.
    ASSERT_EQ(a.DualLevels.has_value(), b.DualLevels.has_value());
    ASSERT_EQ(a.SingleLevels.has_value(), b.SingleLevels.has_value());
    if (a.DualLevels) {
        ASSERT_EQ(a.DualLevels->size(), b.DualLevels->size());
        for (std::size_t i = 0; i < a.DualLevels->size(); ++i) {
            const auto& x = (*a.DualLevels)[i];
            const auto& y = (*b.DualLevels)[i];
            EXPECT_EQ(x.solved, y.solved) << i;
            EXPECT_EQ(y.solveTime, 0.0f) << i;
            EXPECT_EQ(x.levelName, y.levelName) << i;
            EXPECT_EQ(x.fileName, y.fileName) << i;
            // Sizes are compared exactly, not within a tolerance: the float has to come back bit
            // for bit, even one such as 0.68f - 7 * 0.01f that has no short decimal form.
            EXPECT_EQ(x.size, y.size) << i;
        }
    }
    if (a.SingleLevels) {
        ASSERT_EQ(a.SingleLevels->size(), b.SingleLevels->size());
        for (std::size_t i = 0; i < a.SingleLevels->size(); ++i) {
            const auto& x = (*a.SingleLevels)[i];
            const auto& y = (*b.SingleLevels)[i];
            EXPECT_EQ(x.solved, y.solved) << i;
            EXPECT_EQ(y.solveTime, 0.0f) << i;
            EXPECT_EQ(x.levelName, y.levelName) << i;
            EXPECT_EQ(x.fileName, y.fileName) << i;
            EXPECT_EQ(x.size, y.size) << i;
        }
    }
    EXPECT_EQ(a.currentName, b.currentName);
    EXPECT_EQ(a.currentLayers, b.currentLayers);
    EXPECT_EQ(a.currentWidth, b.currentWidth);
    EXPECT_EQ(a.currentHeight, b.currentHeight);
    EXPECT_EQ(a.currentSize, b.currentSize);
}

std::size_t occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    // The search resumes one byte after the last match, so overlapping matches would count too.
    // The std::string search goes by length and does not stop at zero bytes in the binary data.
    for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1))
        ++n;
    return n;
}

TEST(SettingsCodec, RoundTripKeepsEveryField) {
    FormattedSetting r;
    r.choices.dual.number = 3;
    r.choices.dual.file = "d4";
    r.choices.single.number = 0;
    r.choices.single.file = "s1";
    r.choices.mode = GameSettings::Mode::SingleSided;
    r.choices.skin = GameSettings::Skin::SummerNight;
    r.levels = sampleCatalogue();
    r.soundEnabled = true;                         // never stored as true
    r.levels->DualLevels->at(1).solveTime = 42.0f; // never stored either

    const auto read = SettingsEditor::bytesToSettings(SettingsEditor::settingsToBytes(r));
    ASSERT_TRUE(read) << read.message();
    const FormattedSetting& back = *read;
    EXPECT_EQ(back.choices.dual.number, 3);
    EXPECT_EQ(back.choices.dual.file, "d4");
    EXPECT_EQ(back.choices.single.number, 0);
    EXPECT_EQ(back.choices.single.file, "s1");
    EXPECT_TRUE(back.choices.singleSided());
    EXPECT_EQ(back.choices.skin, GameSettings::Skin::SummerNight);
    EXPECT_FALSE(back.soundEnabled);
    ASSERT_TRUE(back.levels);
    // The 42 seconds set above must come back as zero, which the helper checks on the copy that
    // was read.
    expectSameCatalogue(*r.levels, *back.levels);
}

TEST(SettingsCodec, AbsentValuesStayAbsent) {
    struct Case {
        const char* name;
        std::shared_ptr<levels::MahjongLevels> levels;
    };
    // emplace() makes both lists present with no entries, unlike the case before it in the table,
    // where the lists themselves are absent.
    auto emptyLists = std::make_shared<levels::MahjongLevels>();
    emptyLists->DualLevels.emplace();
    emptyLists->SingleLevels.emplace();
    const Case cases[] = {
        {"no catalogue", nullptr},
        {"catalogue without lists", std::make_shared<levels::MahjongLevels>()},
        {"empty lists", emptyLists},
    };
    for (const auto& c : cases) {
        FormattedSetting r;
        r.levels = c.levels;
        const auto read = SettingsEditor::bytesToSettings(SettingsEditor::settingsToBytes(r));
        ASSERT_TRUE(read) << c.name << ": " << read.message();
        const FormattedSetting& back = *read;
        EXPECT_FALSE(back.choices.dual.file) << c.name;
        EXPECT_FALSE(back.choices.single.file) << c.name;
        EXPECT_EQ(back.choices.single.number, 0) << c.name;
        // A null catalogue must come back null and not as an empty object. The ASSERT also guards
        // the dereference of back.levels below.
        ASSERT_EQ(bool(back.levels), bool(c.levels)) << c.name;
        if (c.levels) {
            EXPECT_FALSE(back.levels->currentName) << c.name;
            expectSameCatalogue(*c.levels, *back.levels);
        }
    }
}

TEST(SettingsCodec, WriterRecordsEachClassOnceAndPadsListsWithNulls) {
    FormattedSetting r;
    r.levels = sampleCatalogue();
    const std::string bytes = SettingsEditor::settingsToBytes(r);

    // Names and member names of a class go out with its first object only.
    EXPECT_EQ(occurrences(bytes, "solveTime"), 2u); // once for DualLevel, once for SingleLevel
    EXPECT_EQ(occurrences(bytes, "GameSettings.FormattedSetting"), 1u);
    // Two list types, each named in two places, plus the library record: 2 * 2 + 1 = 5.
    EXPECT_EQ(
        occurrences(bytes, "Tessora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
        5u); // the library, and each list type name in the catalogue's member types and in its own record

    // Parsing the bytes into a graph shows which record type was chosen for each object, which the
    // decoded settings no longer tell.
    const nrbf::Graph g = nrbf::readGraph(bytes);
    std::size_t withId = 0;
    for (const auto& [id, o] : g.objects) {
        if (o.record == nrbf::RecordType::ClassWithId) ++withId;
        if (o.kind == nrbf::Object::Kind::Array) {
            EXPECT_EQ(o.record, nrbf::RecordType::ArraySingleObject);
            ASSERT_TRUE(o.array);
            // cellCount is the length the array declares and cells holds the real entries, so both
            // lists end in three nulls here: 8 - 5 and 4 - 1.
            const nrbf::ArrayPart& a = *o.array;
            // Five entries in a list of capacity eight, one in a list of capacity four.
            EXPECT_TRUE((a.cellCount == 8 && a.cells.size() == 5) ||
                        (a.cellCount == 4 && a.cells.size() == 1))
                << a.cellCount << " " << a.cells.size();
        }
    }
    // An object whose class was already described refers back to that description. Five
    // double-sided entries give 5 - 1 = 4 such records, and the lone single-sided entry gives
    // none.
    EXPECT_EQ(withId, 4u); // the four DualLevel entries after the first
    // The end marker must be the very last byte, so nothing may be written after it.
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), static_cast<unsigned>(nrbf::RecordType::MessageEnd));
}

} // namespace
