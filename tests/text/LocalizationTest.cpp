// The string table as the screens see it: device language, language files under an asset root, and
// the fallbacks when files are missing or broken.
#include "text/Localization.h"

#include "scene/Device.h"
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Log.h"
#include "scene/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>

namespace fs = std::filesystem;
using text::LanguageFileFault;
using text::Localization;

namespace {

// Exercises the string table against language files on disk. Most tests write small XML files into
// a temporary asset root, build a headless platform, an engine and a table through start(), and
// then check what get() returns. The first get() loads the table, so a test that wants to see
// table(), lastLoadError() or the log after a load has to call get() first. The two tests on
// shipped texts read the real asset folder instead. The log is shared by the whole process, so it
// is cleared before anything counts its lines.
const std::vector<std::string> keys{
    "loading",           "exitFromGame", "likeApp",       "rateAppPleaseText", "exitToMenu",
    "ifYouStopGameText", "youWin",       "wantPlayAgain", "pyramidSolvedFor",  "youLoose",
    "gameRules",         "rulesPart1",   "rulesPart2",    "rulesKeys",         "newGame",
    "doubleSide",        "singleSide",   "bambooWoods",   "summerNignt",       "backText",
    "playText",          "bestTime",     "newBestTime",   "winsCount",         "savesFailed",
    "savesWork",         "sideFront",    "sideBack",      "pairsCaption",      "rulesPairsCount",
    "rulesZoom"};

// Counts lines, not occurrences: a line that holds the fragment twice still counts once.
std::size_t logLinesContaining(std::string_view fragment) {
    const auto& lines = scene::Log::lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

// Holds one simulated run of the game. The three objects are built in a chain, platform, then
// engine, then string table, and must be taken down in the opposite order.
class LocalizationTest : public ::testing::Test {
protected:
    // The random number in the folder name keeps test processes that run side by side out of each
    // other's files. Clearing the log here stops lines from an earlier test in the same process
    // from failing an "empty log" check.
    void SetUp() override {
        scene::Log::clear();
        std::random_device seed;
        root_ = fs::temp_directory_path() / ("tessora-text-" + std::to_string(seed()));
        fs::create_directories(root_ / "Localization");
        fs::create_directories(root_ / "data");
    }
    // The table was built from the engine's resources and device, and the engine from the
    // platform, so each goes before what it was built on. The folder goes last, once none of them
    // is left to use it.
    void TearDown() override {
        strings_.reset();
        engine_.reset();
        platform_.reset();
        // With an error code, remove_all reports a failure here instead of throwing, so a leftover
        // folder cannot fail a test that has passed.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Replaces any earlier file of that language. Binary mode writes the bytes as given, so line
    // breaks reach the parser unchanged.
    void writeLanguage(const std::string& language, const std::string& xml) {
        std::ofstream(root_ / "Localization" / (language + ".xml"), std::ios::binary) << xml;
    }
    // Removing a file that does not exist is no error for fs::remove, so callers need not check
    // whether the language was ever written.
    void removeLanguage(const std::string& language) {
        fs::remove(root_ / "Localization" / (language + ".xml"));
    }

    // A run of the game on the device language: a new engine and a new session's string table.
    void start(const std::string& deviceLanguage, std::string assetRoot = {}) {
        // These must go before the next assignment to platform_, which destroys the old platform
        // while a surviving engine would still have been built on it.
        strings_.reset();
        engine_.reset();
        platform_ = std::make_unique<scene::HeadlessPlatform>((root_ / "data").string(), deviceLanguage);
        // An empty assetRoot selects the temporary folder. Passing the shipped root changes only
        // where assets come from; the platform's data folder stays in the temporary root.
        engine_ = std::make_unique<scene::Engine>(*platform_, assetRoot.empty() ? root_.string() : assetRoot);
        renew();
    }
    // A new session on the same engine: nothing loaded yet.
    void renew() { strings_ = std::make_unique<Localization>(engine_->resources(), engine_->device()); }
    Localization& strings() { return *strings_; }

    static std::string entries(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n";
        for (const auto& [key, text] : pairs)
            xml += std::string("  <string name=\"") + key + "\">" + text + "</string>\n";
        return xml + "</strings>\n";
    }

    fs::path root_;
    // Declared in the order they are built, so the implicit destruction, which runs in reverse,
    // also respects the dependencies.
    std::unique_ptr<scene::HeadlessPlatform> platform_;
    std::unique_ptr<scene::Engine> engine_;
    std::unique_ptr<Localization> strings_;
};

} // namespace

TEST_F(LocalizationTest, EveryShippedFileLoadsWithExactlyTheKeysTheScreensAskFor) {
    const fs::path shipped = fs::path(scene::Resources::defaultRoot()) / "Localization";
    const auto& names = scene::languageNames();
    std::vector<std::string> languages;
    for (const auto& file : fs::directory_iterator(shipped)) {
        const std::string language = file.path().stem().string();
        EXPECT_EQ(file.path().extension(), ".xml") << file.path();
        EXPECT_NE(std::find(names.begin(), names.end(), language), names.end())
            << language << " is not a device language name, so no device would load it";
        languages.push_back(language);
    }
    // This is a minimum: further languages may ship, as long as they pass the name check above.
    for (const char* required : {"English", "Russian", "German", "French", "Spanish", "Italian", "Portuguese",
                                 "Polish", "Ukrainian", "Turkish"})
        EXPECT_NE(std::find(languages.begin(), languages.end(), required), languages.end()) << required;

    // The key list is in no particular order, so a sorted copy is made once for the comparison
    // with every language.
    const std::vector<std::string> sorted = [] {
        auto k = keys;
        std::sort(k.begin(), k.end());
        return k;
    }();
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        scene::Log::clear();
        start(language, scene::Resources::defaultRoot());
        // This request triggers the load; without it the table below would be empty. It cannot
        // prove that the language's own file was good, because a broken one could be covered by
        // English. The next two checks rule that out.
        EXPECT_NE(strings().get("youWin"), Localization::unknownString);
        EXPECT_FALSE(strings().lastLoadError().has_value());
        EXPECT_TRUE(scene::Log::lines().empty());

        std::vector<std::string> present;
        for (const auto& [key, text] : strings().table()) {
            present.push_back(key);
            EXPECT_FALSE(text.empty()) << key;
            // EXPECT_FALSE lets the test carry on after a failure, and front() and back() on an
            // empty string are undefined.
            if (text.empty()) continue;
            // Labels add their own spacing; "pyramidSolvedFor" is followed by one space and the time.
            EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.front()))) << key;
            // std::isspace is undefined for negative values, which the bytes of non-ASCII UTF-8
            // letters have where char is signed.
            EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.back()))) << key;
        }
        // Vector equality catches a missing key, an extra key and a wrong order alike, so this
        // also relies on the table iterating in sorted key order.
        EXPECT_EQ(present, sorted);
    }
}

TEST_F(LocalizationTest, ShippedTextsFitAPhoneScreen) {
    // Rules texts come with their own line breaks; no line may outgrow a portrait screen.
    constexpr std::size_t longestLine = 44; // characters
    // The keys and zoom lines under the rules are one line each set smaller (0.24 of the rules' 0.33), so
    // they hold more.
    constexpr std::size_t longestKeysLine = 53;
    constexpr std::size_t mostRulesLines = 8;
    constexpr std::size_t longestButton = 12;
    constexpr std::size_t longestBadge = 7;
    const fs::path shipped = fs::path(scene::Resources::defaultRoot()) / "Localization";
    // Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx. For
    // "é", stored as C3 A9, C3 masks to C0 and counts, A9 masks to 80 and does not, giving 1.
    auto characters = [](std::string_view utf8) {
        return static_cast<std::size_t>(std::count_if(
            utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    for (const auto& file : fs::directory_iterator(shipped)) {
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path(), std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const text::LanguageFile::Read parsed = text::LanguageFile::read(xml);
        // The assertion has to be fatal because *parsed is read next. It ends the whole test, so
        // files after a broken one are not measured in that run.
        ASSERT_TRUE(parsed.ok()) << parsed.message();
        for (const auto& [key, text] : *parsed) {
            std::size_t lines = 0;
            std::size_t start = 0;
            // The <= matters: it lets an empty text count as one line and a trailing break add an
            // empty last line. "ab\n" has size 3, gives a line at start 0 and another at start 3,
            // then stops at 4.
            while (start <= text.size()) {
                // find returns npos on the last line, and min turns that into the end of the text.
                const std::size_t end = std::min(text.find('\n', start), text.size());
                EXPECT_LE(characters(std::string_view(text).substr(start, end - start)),
                          key == "rulesKeys" || key == "rulesZoom" ? longestKeysLine : longestLine)
                    << key;
                ++lines;
                start = end + 1;
            }
            if (key == "rulesPart1" || key == "rulesPart2") {
                EXPECT_GE(lines, 2u) << key;
                EXPECT_LE(lines, mostRulesLines) << key;
            }
            if (key == "rulesKeys" || key == "rulesZoom") {
                EXPECT_EQ(lines, 1u) << key;
            }
            if (key == "backText" || key == "playText") {
                EXPECT_LE(characters(text), longestButton) << key;
            }
            // The side badge and the caption under the pairs count are small boxes of one line.
            if (key == "sideFront" || key == "sideBack" || key == "pairsCaption") {
                EXPECT_LE(characters(text), longestBadge) << key;
                // The length check alone would let a break through, since a newline counts as one
                // character: "a\nb" measures only 3.
                EXPECT_EQ(text.find('\n'), std::string::npos) << key;
            }
        }
    }
}

TEST_F(LocalizationTest, GermanDeviceReadsOnlyTheGermanFile) {
    writeLanguage("English", entries({{"youWin", "You win!"}, {"playText", "Play"}}));
    writeLanguage("German", entries({{"playText", "Spielen"}}));
    start("German");
    EXPECT_EQ(strings().get("playText"), "Spielen");
    // Fallback works on whole files, not on single keys: the German file loaded, so the English
    // "You win!" is not consulted.
    EXPECT_EQ(strings().get("youWin"), "Unknown string");
    EXPECT_EQ(strings().get("PlayText"), "Unknown string"); // keys are exact
    EXPECT_TRUE(scene::Log::lines().empty());
}

TEST_F(LocalizationTest, UnknownOrUnshippedLanguageLoadsEnglish) {
    writeLanguage("English", entries({{"playText", "Play"}}));
    writeLanguage("German", entries({{"playText", "Spielen"}}));
    for (const char* device : {"Unknown", "Dutch", "no such language", ""}) {
        SCOPED_TRACE(device);
        start(device);
        // Dutch is a known device language without a file here, so it keeps its name and only the
        // load falls back. The other three are reported as "Unknown". Both routes must end at the
        // English text.
        EXPECT_EQ(strings().detectLanguage(), std::string(device) == "Dutch" ? "Dutch" : "Unknown");
        EXPECT_EQ(strings().get("playText"), "Play");
        EXPECT_FALSE(strings().lastLoadError().has_value());
    }
    EXPECT_TRUE(scene::Log::lines().empty()); // a missing file is no fault
}

TEST_F(LocalizationTest, LoadsOnFirstRequestAndThenAnswersFromTheTable) {
    writeLanguage("English",
                  entries({{"gameRules", "How to play"}, {"rulesPart1", "one\ntwo &amp; <b>three</b>"}}));
    start("English");
    EXPECT_TRUE(strings().table().empty());
    // The parser decodes the entity and drops the inner tags but keeps their text and the line
    // break.
    EXPECT_EQ(strings().get("rulesPart1"), "one\ntwo & three");
    // With the file gone, correct answers below can only come from the table already in memory.
    removeLanguage("English");
    EXPECT_EQ(strings().get("rulesPart1"), "one\ntwo & three");
    EXPECT_EQ(strings().get("gameRules"), "How to play");

    // A new device language only counts after a reload.
    platform_->headlessDevice().setLanguage("German");
    writeLanguage("German", entries({{"gameRules", "Spielregeln"}}));
    EXPECT_EQ(strings().get("gameRules"), "How to play");
    renew();
    EXPECT_EQ(strings().get("gameRules"), "Spielregeln");
}

TEST_F(LocalizationTest, BrokenFileFallsBackOnceWithOneLogLine) {
    const std::string english = entries({{"playText", "Play"}});
    const std::string brokenEnglish = "<strings><string>Play</string></strings>";
    // The same key twice, which makes the file faulty as a whole; neither "Spielen" nor "Los" may
    // be used.
    const std::string brokenGerman = entries({{"playText", "Spielen"}, {"playText", "Los"}});
    struct Case {
        const char* what;
        const char* device;
        // No value means that the file is not written at all, which differs from a broken file.
        std::optional<std::string> germanFile;
        std::optional<std::string> englishFile;
        const char* playText;
        // The one fault that stays in lastLoadError. If both files are broken, the German one
        // wins; a missing German file gives way to a fault in English; Missing remains only when
        // neither exists.
        LanguageFileFault fault;
    };
    const Case cases[] = {
        {"broken German, good English", "German", brokenGerman, english, "Play",
         LanguageFileFault::DuplicateKey},
        {"broken German, no English", "German", brokenGerman, std::nullopt, "Unknown string",
         LanguageFileFault::DuplicateKey},
        {"broken German, broken English", "German", brokenGerman, brokenEnglish, "Unknown string",
         LanguageFileFault::DuplicateKey},
        {"broken English", "English", std::nullopt, brokenEnglish, "Unknown string",
         LanguageFileFault::EntryWithoutName},
        {"no German, broken English", "German", std::nullopt, brokenEnglish, "Unknown string",
         LanguageFileFault::EntryWithoutName},
        {"no file at all", "German", std::nullopt, std::nullopt, "Unknown string",
         LanguageFileFault::Missing},
        {"not XML", "German", std::string("<strings><string name=\"x\">"), english, "Play",
         LanguageFileFault::NotWellFormed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene::Log::clear();
        removeLanguage("German");
        removeLanguage("English");
        if (c.germanFile) writeLanguage("German", *c.germanFile);
        if (c.englishFile) writeLanguage("English", *c.englishFile);
        start(c.device);

        // Six requests in all, so a load that was retried or logged per request would show up as
        // more than one log line below.
        for (int request = 0; request < 3; ++request) {
            EXPECT_EQ(strings().get("playText"), c.playText);
            EXPECT_EQ(strings().get("youWin"), "Unknown string");
        }
        ASSERT_TRUE(strings().lastLoadError().has_value());
        EXPECT_EQ(strings().lastLoadError()->reason, c.fault);
        EXPECT_EQ(scene::Log::lines().size(), 1u);
        EXPECT_EQ(logLinesContaining("Localization/"), 1u);
    }
}

TEST_F(LocalizationTest, LogLineNamesFileLineAndReason) {
    writeLanguage("English", entries({{"playText", "Play"}}));
    writeLanguage("German", "<strings>\n  <string name=\"a\">x</string>\n  <!-- note -->\n</strings>\n");
    start("German");
    EXPECT_EQ(strings().get("playText"), "Play");
    ASSERT_EQ(scene::Log::lines().size(), 1u);
    const std::string& line = scene::Log::lines().front();
    EXPECT_NE(line.find("Localization/German.xml"), std::string::npos) << line;
    EXPECT_NE(line.find("line 3"), std::string::npos) << line;
    // The same single line must also name the file that was used instead.
    EXPECT_NE(line.find("Localization/English.xml"), std::string::npos) << line;
    EXPECT_EQ(strings().lastLoadError()->reason, LanguageFileFault::StrayEntryNode);
    EXPECT_TRUE(strings().lastLoadError()->message.starts_with("line 3: "))
        << strings().lastLoadError()->message;
}
