#pragma once
// PNG pictures in and out, as tightly packed RGBA rows from the top.
#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scene {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4, top row first

    bool empty() const { return width <= 0 || height <= 0; }
};

enum class PictureFault {
    Missing,     // no such file, or not readable
    NotAPicture, // not a PNG, or one cut short or damaged
    TooLarge,    // wider or taller than the renderer takes, or more decoded bytes than the budget
};

// What a picture may be before it is decoded: its sides (the renderer's GL_MAX_TEXTURE_SIZE) and the
// bytes its RGBA pixels take (a 16384 x 16384 picture of a few hundred KB decodes to 1 GiB).
struct PictureLimits {
    int maxSide = 4096;
    std::size_t maxDecodedBytes = std::size_t{64} * 1024 * 1024;
};

class PngFile {
public:
    // Reads the header first and decodes only a picture within the limits.
    static base::Result<Image, PictureFault> load(const std::string& path, const PictureLimits& limits = {});
    // Empty image when the file is missing, not a picture, or beyond the default limits.
    static Image read(const std::string& path);
    static bool write(const std::string& path, const Image& image);
};

} // namespace scene
