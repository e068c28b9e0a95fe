#pragma once
// PNG pictures in and out, as tightly packed RGBA rows from the top.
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

class PngFile {
  public:
    // Empty image when the file is missing or not a picture.
    static Image read(const std::string& path);
    static bool write(const std::string& path, const Image& image);
};

} // namespace scene
