// Pictures are measured from their header before they are decoded: one beyond the renderer's sides or
// the decoded-bytes budget is refused with a log line and drawn in its material colour, so a small file
// of huge dimensions costs neither the memory nor the seconds of decoding it.
#include "SdlFixture.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

using namespace sdl_test;

// A valid PNG of `side` x `side` black pixels, one bit each, whose pixel rows (all zero bytes) are one
// deflate block of fixed codes repeating the first zero: a few hundred KB for 16384 a side, 1 GiB decoded.
std::string blackPng(std::uint32_t side) {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    auto crc = [&](const std::string& bytes) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    };
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc(type + data));
    };
    // Deflate bits run from the low end of each byte; Huffman codes from their top bit.
    std::string stream = "\x78\x01";
    std::uint32_t bits = 0;
    int used = 0;
    auto put = [&](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bits |= ((value >> i) & 1u) << used;
            if (++used == 8) stream.push_back(static_cast<char>(bits)), bits = 0, used = 0;
        }
    };
    auto code = [&](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) put((value >> i) & 1u, 1);
    };
    const std::uint64_t raw = std::uint64_t{side} * (1 + side / 8); // a filter byte and the row's bits
    put(1, 1), put(1, 2);                                           // the last block, fixed codes
    code(0x30, 8);                                                  // a literal zero
    std::uint64_t left = raw - 1;
    for (; left >= 258; left -= 258) code(0xC5, 8), code(0, 5); // 258 bytes back from distance 1
    for (; left > 0; --left) code(0x30, 8);
    code(0, 7); // end of block
    if (used) stream.push_back(static_cast<char>(bits));
    const std::uint32_t adler = static_cast<std::uint32_t>(raw % 65521) << 16 | 1u;
    stream += be32(adler);
    const std::string header = be32(side) + be32(side) + std::string{1, 0, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", stream) +
           chunk("IEND", "");
}

TEST(PictureLimits, APictureIsMeasuredBeforeItIsDecoded) {
    testing_support::TempDir dir;
    auto file = [&](const std::string& name, const std::string& bytes) {
        const std::string path = (dir.path() / name).string();
        writeFile(path, bytes);
        return path;
    };
    writeSolid(dir.path() / "small.png", 64, 32, kSky);
    const std::string small = (dir.path() / "small.png").string();
    std::string smallBytes;
    {
        std::ifstream in(small, std::ios::binary);
        smallBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* what;
        std::string path;
        scene::PictureLimits limits;
        std::optional<scene::PictureFault> fault;
    };
    const Case cases[] = {
        {"within the limits", small, {}, std::nullopt},
        {"wider than the renderer takes", small, {.maxSide = 63}, scene::PictureFault::TooLarge},
        {"more decoded bytes than the budget",
         small,
         {.maxDecodedBytes = 64 * 32 * 4 - 1},
         scene::PictureFault::TooLarge},
        {"16384 a side in a small file",
         file("huge.png", blackPng(16384)),
         {},
         scene::PictureFault::TooLarge},
        {"not a picture", file("text.png", "hello"), {}, scene::PictureFault::NotAPicture},
        {"cut short",
         file("cut.png", smallBytes.substr(0, smallBytes.size() / 2)),
         {},
         scene::PictureFault::NotAPicture},
        {"missing", (dir.path() / "none.png").string(), {}, scene::PictureFault::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto loaded = scene::PngFile::load(c.path, c.limits);
        if (!c.fault) {
            ASSERT_TRUE(loaded) << loaded.message();
            EXPECT_EQ(loaded->width, 64);
            EXPECT_EQ(loaded->rgba.size(), 64u * 32u * 4u);
            continue;
        }
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.reason(), *c.fault) << loaded.message();
    }
    EXPECT_LT(std::filesystem::file_size(dir.path() / "huge.png"), 1u << 20) << "the fixture is a small file";
}

// The huge picture as the texture of an object: refused from its header, with a line in the log, and
// the object drawn in its colour; a small copy of it loads as ever.
TEST_F(SdlFixture, AHugePictureIsRefusedWithALogLineAndTheObjectKeepsItsColour) {
    writeFile(assets_.path() / "textures/huge.png", blackPng(16384));
    writeFile(assets_.path() / "textures/tiny.png", blackPng(64));
    writeFile(assets_.path() / "scenes/huge.json", R"({
  "objects": [
    { "name": "Main Camera", "position": [0, 6, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "Camera", "fieldOfView": 60, "clearColor": [0, 0, 0, 1] } ] },
    { "name": "sun", "rotation": [90, 0, 0], "components": [ { "type": "Light", "kind": "directional", "intensity": 1 } ] },
    { "name": "huge", "position": [-1, 0, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "MeshRenderer", "mesh": "quad", "size": [1.5, 1.5], "color": [0.1, 0.9, 0.9, 1], "texture": "textures/huge", "unlit": true } ] },
    { "name": "tiny", "position": [1, 0, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "MeshRenderer", "mesh": "quad", "size": [1.5, 1.5], "color": [1, 1, 1, 1], "texture": "textures/tiny", "unlit": true } ] }
  ]
})");
    scene::Log::clear();
    engine_->loader().loadSceneNow("huge");
    engine_->loop().frame(1.0f / 60.0f);
    const scene::Image image = shot("huge");
    const auto& lines = scene::Log::lines();
    const auto refused = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Texture too large: textures/huge (", 0) == 0 &&
               l.find("16384 x 16384") != std::string::npos;
    });
    EXPECT_EQ(refused, 1) << (lines.empty() ? "" : lines.back());
    EXPECT_FALSE(scene::Log::contains("textures/tiny")) << "a small picture loads";
    const Rgb colour = pixel(image, project(engine_->tree().find("huge")->transform().position()));
    EXPECT_GT(colour.g, 150) << "the refused picture's object shows its colour";
    EXPECT_GT(colour.b, 150);
    const Rgb black = pixel(image, project(engine_->tree().find("tiny")->transform().position()));
    EXPECT_LT(black.r + black.g + black.b, 60) << "the small black picture is drawn";
}

} // namespace
