// Sound and device services without real hardware: the dummy audio driver plays silently.
#include "SdlFixture.h"

#include "scene/sdl/SdlAudio.h"
#include "scene/sdl/SdlDevice.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace sdl_test {
namespace {

TEST_F(SdlFixture, DummyAudioPlaysAndStopsSilently) {
    ASSERT_TRUE(platform_->audioOpen());
    scene::Audio& audio = platform_->audio();
    const int once = audio.play("sounds/click", false, 1.0f, "button");
    ASSERT_GE(once, 0);
    const int looping = audio.play("sounds/click", true, 0.5f, "theme");
    ASSERT_GE(looping, 0);
    // Both calls play the same clip, so different numbers show that a number stands for one
    // playing of it and not for the clip.
    EXPECT_NE(once, looping);
    // Only the looping sound is asked about, because the single one may have run out by itself
    // already.
    EXPECT_TRUE(audio.isPlaying(looping));
    audio.stop(looping);
    EXPECT_FALSE(audio.isPlaying(looping));
    // A clip that is not there plays nothing and says so once.
    EXPECT_EQ(audio.play("sounds/none", false, 1.0f, "x"), -1);
    // The second try fails the same way but must add no line to the log, as the count below shows.
    EXPECT_EQ(audio.play("sounds/none", false, 1.0f, "x"), -1);
    const auto& lines = scene::Log::lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sound not found: sounds/none"), 1);
}

// Every clip a shipped scene names is there in the form the desktop plays (Ogg Vorbis) and decodes
// through SDL_mixer; a clip SDL_mixer cannot read logs "Sound not readable".
TEST(SdlShippedSounds, EveryClipTheScenesNameDecodes) {
    // The last argument 0 keeps a driver already chosen in the environment. It has to be set
    // before the audio is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    scene::Log::clear();
    const std::filesystem::path assets = TESSORA_ASSET_DIR;
    std::set<std::string> clips;
    // The raw string needs the delimiter "re", because the pattern itself contains a bracket
    // followed by a quote, which would end a plain one.
    const std::regex clip(R"re("clip"\s*:\s*"([^"]+)")re");
    for (const auto& entry : std::filesystem::directory_iterator(assets / "scenes")) {
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        // The text needs a name of its own: the regex iterators point into it for the whole loop.
        const std::string body = text.str();
        for (auto it = std::sregex_iterator(body.begin(), body.end(), clip); it != std::sregex_iterator();
             ++it)
            clips.insert((*it)[1]);
    }
    // The menu's theme and the five effects.
    ASSERT_EQ(clips, (std::set<std::string>{"sounds/click", "sounds/remove", "sounds/rotate", "sounds/select",
                                            "sounds/start", "sounds/theme"}));
    // Turns a clip's name into a file path, with an empty string for a clip that has no file.
    scene::SdlAudio audio([&](const std::string& path) {
        const auto file = assets / (path + ".ogg");
        return std::filesystem::exists(file) ? file.string() : std::string();
    });
    ASSERT_TRUE(audio.open());
    for (const std::string& c : clips) {
        const int voice = audio.play(c, false, 0.0f, c);
        EXPECT_GE(voice, 0) << c;
        EXPECT_TRUE(audio.isPlaying(voice)) << c;
        audio.stop(voice);
    }
    const auto& lines = scene::Log::lines();
    // The common start of the line catches both "Sound not found" and "Sound not readable".
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Sound not", 0) == 0; }),
              0);
}

// Keeping awake is the reverse of SDL's screen saver switch, so true must turn the saver off and
// false must turn it on again.
TEST_F(SdlFixture, DeviceServices) {
    EXPECT_EQ(platform_->device().dataFolder(), data_.str());
    EXPECT_EQ(platform_->device().language(), "English");
    platform_->device().keepAwake(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    platform_->device().keepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST(SdlDeviceLanguage, FollowsTheLocaleAndFallsBackToEnglish) {
    struct Case {
        const char* lang; // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", "Russian"}, {"de_DE.UTF-8", "German"}, {"C", "English"}, {nullptr, "English"}};
    const char* saved = std::getenv("LANG");
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv;
    // afterwards that pointer only tells whether LANG was set.
    const std::string keep = saved ? saved : "";
    // These three take precedence over LANG in the usual locale lookup and would hide the values
    // the table sets.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    for (const Case& c : cases) {
        if (c.lang)
            setenv("LANG", c.lang, 1);
        else
            unsetenv("LANG");
        EXPECT_EQ(scene::SdlDevice::systemLanguage(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
    if (saved)
        setenv("LANG", keep.c_str(), 1);
    else
        unsetenv("LANG");
    // A language handed to the constructor wins over the one of the system.
    EXPECT_EQ(scene::SdlDevice("/tmp", std::string("French")).language(), "French");
}

} // namespace
} // namespace sdl_test
