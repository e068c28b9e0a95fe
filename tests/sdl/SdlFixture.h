/*
 * Builds a complete small game world on disk and opens it in a real platform and engine, so tests
 * can check rendered pixels. SetUp writes the assets, then reopen creates the platform, builds the
 * engine on it, loads the scene and steps one frame. A test changes objects through the engine,
 * steps the loop again and calls shot, which goes through a PNG file and returns the image. It
 * then projects a world point to the screen, reads the pixel there and names its colour with
 * nearest. The engine refers to the platform, so it is released first wherever both go.
 */
#pragma once
// An SDL platform (offscreen under ctest) on a small scene written to a temporary asset folder:
// a camera looking straight down, a sky, lights, tiles with a four-colour face picture, a label.
#include "support/TempDir.h"

#include "scene/Camera.h"
#include "scene/Engine.h"
#include "scene/Log.h"
#include "scene/gl/PngFile.h"
#include "scene/sdl/SdlPlatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace sdl_test {

// Channels are ints rather than bytes so that sums and differences, such as 230 + 220 + 30 = 480,
// do not wrap.
struct Rgb {
    int r, g, b;
};

// Face picture quadrants as seen upright: top-left red, top-right green, bottom-left blue,
// bottom-right yellow.
inline constexpr Rgb kQuadrants[4] = {{230, 30, 30}, {30, 200, 30}, {30, 60, 230}, {230, 220, 30}};
inline constexpr Rgb kSky = {200, 40, 200}; // magenta, unlike every face colour

// Creates missing parent folders and replaces an existing file. Binary mode keeps the bytes as
// given, which matters for pictures passed as strings.
inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The ASSERT at the end fails the test but returns only from this helper, so the caller carries
// on.
inline void writeSolid(const std::filesystem::path& path, int w, int h, Rgb c) {
    scene::Image image{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                             static_cast<std::uint8_t>(c.b), 255});
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(scene::PngFile::write(path.string(), image));
}

inline void writeQuadrants(const std::filesystem::path& path) {
    const int w = 64, h = 96;
    scene::Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The row half adds 0 or 2 and the column half 0 or 1, with row 0 at the top. Pixel
            // (40, 60) of the 64 x 96 picture gives 2 + 1 = 3, yellow.
            const Rgb c = kQuadrants[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.b), 255});
        }
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(scene::PngFile::write(path.string(), image));
}

// A 16-bit mono WAV of a short tone's worth of silence.
inline void writeWav(const std::filesystem::path& path, int samples) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Numbers go out in the machine's own byte order, which is the order WAV expects on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples * 2);
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. With 2205 samples the data is 4410 bytes and the size 4446.
    u32(36 + bytes);
    out << "WAVEfmt ";
    // Format chunk of 16 bytes: PCM, one channel, 22050 samples a second, 22050 * 2 = 44100 bytes
    // a second, 2 bytes per sample frame, 16 bits. 2205 samples last a tenth of a second.
    u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    out << "data";
    u32(bytes);
    for (int i = 0; i < samples; ++i) u16(0);
}

// Tests rely on these names, sizes and positions, so change them together. The clear colour is
// black while the sky is magenta, which tells a drawn sky from a merely cleared frame. The picture
// named by "missing" is never written by SetUp.
inline const char* kScene = R"({
  "objects": [
    { "name": "Main Camera", "position": [0, 6, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "Camera", "fieldOfView": 60, "clearColor": [0, 0, 0, 1] } ] },
    { "name": "sky", "components": [ { "type": "MeshRenderer", "mesh": "sky", "texture": "textures/sky", "unlit": true } ] },
    { "name": "sun", "rotation": [60, 20, 0], "components": [ { "type": "Light", "kind": "directional", "intensity": 0.8 } ] },
    { "name": "lamp", "position": [0, 3, -1], "components": [ { "type": "Light", "kind": "point", "intensity": 0.4, "range": 10 } ] },
    { "name": "tileA", "tag": "block", "scale": [2, 2, 2],
      "components": [ { "type": "MeshRenderer", "mesh": "tile", "size": [0.669, 0.306, 0.937], "texture": "textures/face" },
                      { "type": "BoxCollider", "size": [0.669, 0.306, 0.937] } ] },
    { "name": "tileB", "tag": "block", "position": [1.3, 0, 2],
      "components": [ { "type": "MeshRenderer", "mesh": "tile", "size": [0.669, 0.306, 0.937], "texture": "textures/face" },
                      { "type": "BoxCollider", "size": [0.669, 0.306, 0.937] } ] },
    { "name": "missing", "position": [-1.3, 0, 2],
      "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [0.5, 0.5, 0.5], "color": [0.1, 0.9, 0.9, 1], "texture": "textures/nothing" } ] },
    { "name": "blocker", "position": [0, 2, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "MeshRenderer", "mesh": "quad", "size": [20, 20], "color": [1, 1, 1, 0], "transparent": true } ] },
    { "name": "caption", "position": [0, 1, -2.2], "rotation": [90, 0, 0],
      "components": [ { "type": "TextLabel", "text": "", "characterSize": 0.3, "color": [1, 1, 1, 1], "bold": true } ] }
  ]
})";

class SdlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest sets these; a direct run of the binary should not need a display or a sound card.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The last argument 0 keeps a value that is already set, so the caller's environment wins.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        scene::Log::clear();
        const auto& root = assets_.path();
        writeFile(root / "scenes/test.json", kScene);
        writeQuadrants(root / "textures/face.png");
        writeSolid(root / "textures/sky.png", 64, 32, kSky);
        writeWav(root / "sounds/click.wav", 2205);
        reopen();
    }
    void TearDown() override {
        engine_.reset();
        platform_.reset();
    }
    // A new window and engine on the test scene, one frame in.
    void reopen(const scene::SdlPlatformOptions& options = {}) {
        // The old engine goes before the platform it was built on, and both before the new window
        // opens. If creation fails, the ASSERT leaves engine_ empty.
        engine_.reset();
        platform_.reset();
        std::string error;
        platform_ = scene::SdlPlatform::create(data_.str(), std::string("English"), error, options);
        ASSERT_TRUE(platform_) << error;
        engine_ = std::make_unique<scene::Engine>(*platform_, assets_.str());
        engine_->loader().loadSceneNow("test");
        engine_->loop().frame(1.0f / 60.0f);
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A repeated name
    // overwrites the earlier file, so shots to be kept apart need names of their own.
    scene::Image shot(const std::string& name = "shot") {
        const std::string path = (data_.path() / (name + ".png")).string();
        EXPECT_TRUE(platform_->screenshot(engine_->world(), path));
        if (const char* keep = std::getenv("TESSORA_KEEP_SHOTS"))
            std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        return scene::PngFile::read(path);
    }

    // Pixel at a screen point (y up from the bottom, as the engine counts).
    static Rgb pixel(const scene::Image& image, scene::Vec2 p) {
        // Image rows run from the top, hence the flip: at a height of 600, y = 4 reads row 595.
        // The point must lie inside the image, as the index is not checked.
        const int x = static_cast<int>(p.x), y = image.height - 1 - static_cast<int>(p.y);
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }

    // Gives pixels with y up, the form that pixel and the world's pick take. The scene must have a
    // main camera.
    scene::Vec2 project(scene::Vec3 world) const {
        return scene::Vec2(engine_->world().mainCamera()->worldToScreenPoint(world));
    }

    // Members are destroyed in reverse order, so the folders outlast the platform and engine that
    // use them.
    testing_support::TempDir assets_;
    testing_support::TempDir data_;
    std::unique_ptr<scene::SdlPlatform> platform_;
    std::unique_ptr<scene::Engine> engine_;
};

// Which of the reference colours a pixel is nearest to, by hue rather than brightness (lighting scales it).
inline int nearest(Rgb p, std::initializer_list<Rgb> choices) {
    // The result is a position in the list, or -1 for an empty one.
    int best = -1;
    double bestDist = 1e9;
    int i = 0;
    for (Rgb c : choices) {
        // Dividing by the channel sum removes brightness: (115, 15, 15) and (230, 30, 30) both
        // become about 0.79, 0.10, 0.10. The max keeps a black pixel from dividing by zero; the
        // reference colours have no such guard and must not be black.
        const double pl = std::max(1, p.r + p.g + p.b), cl = c.r + c.g + c.b;
        const double dr = p.r / pl - c.r / cl, dg = p.g / pl - c.g / cl, db = p.b / pl - c.b / cl;
        const double d = dr * dr + dg * dg + db * db;
        // Strictly less, so on a tie the earlier choice stays.
        if (d < bestDist) bestDist = d, best = i;
        ++i;
    }
    return best;
}

} // namespace sdl_test
