/*
 * Reads PNG files into RGBA pictures and writes them back, using the stb libraries. Loading goes
 * from cheap checks to costly ones: the file's size, then the size stated in its header, and only
 * then the decoding, so an oversized picture is refused before memory is spent on its pixels. Each
 * failure carries a fault kind and a message that starts with the path.
 */
#include "scene/gl/PngFile.h"

// The implementations stay private to this file: Debian also ships a shared libstb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace scene {

using PictureResult = base::Result<Image, PictureFault>;

PictureResult PngFile::load(const std::string& path, const PictureLimits& limits) {
    // One read of the file, so that the header checked is the header of what is decoded. No PNG
    // within the limits is larger than twice its decoded pixels (16-bit channels) and its chunks.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return PictureResult::fail(PictureFault::Missing, path + ": cannot be read");
    // The file was opened at its end, so the position is its size; -1 means it could not be told.
    const std::streamoff size = in.tellg();
    if (size < 0) return PictureResult::fail(PictureFault::Missing, path + ": cannot be read");
    // With a decoded limit of 4 MiB, files up to 9 MiB pass. The second bound is there because stb
    // takes the length as an int.
    if (static_cast<std::size_t>(size) > 2 * limits.maxDecodedBytes + (std::size_t{1} << 20) ||
        size > INT32_MAX)
        return PictureResult::fail(PictureFault::TooLarge,
                                   path + ": a file of " + std::to_string(size) + " bytes");
    std::vector<stbi_uc> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return PictureResult::fail(PictureFault::Missing, path + ": cannot be read");

    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads only the header. An empty file gets this far and fails here.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
        return PictureResult::fail(PictureFault::NotAPicture, path + ": not a PNG picture");
    const std::size_t decoded = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (width > limits.maxSide || height > limits.maxSide || decoded > limits.maxDecodedBytes) {
        return PictureResult::fail(PictureFault::TooLarge,
                                   path + ": " + std::to_string(width) + " x " + std::to_string(height) +
                                       " pixels (" + std::to_string(decoded >> 20) +
                                       " MiB decoded); the limit is " + std::to_string(limits.maxSide) +
                                       " pixels a side and " + std::to_string(limits.maxDecodedBytes >> 20) +
                                       " MiB");
    }
    Image image;
    // The final 4 asks for RGBA whatever channels the file has, which the size computed above
    // relies on.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &image.width, &image.height, &channels, 4);
    if (!pixels) return PictureResult::fail(PictureFault::NotAPicture, path + ": " + stbi_failure_reason());
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) *
                                           static_cast<std::size_t>(image.height) * 4);
    stbi_image_free(pixels);
    return image;
}

// For callers that need no reason: any failure gives an empty image.
Image PngFile::read(const std::string& path) {
    auto loaded = load(path);
    return loaded ? std::move(loaded).value() : Image{};
}

bool PngFile::write(const std::string& path, const Image& image) {
    // The writer reads width * height * 4 bytes, so a shorter buffer is refused; extra bytes at
    // the end are ignored.
    if (image.empty() ||
        image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) !=
           0;
}

} // namespace scene
