/*
 * Loads pictures into mipmapped GL textures and remembers, per path, the id, the pixel size and
 * the transparent middle a quad may skip. get() does the work on the first request; size() and
 * clearMiddle() only look up what it stored. Reading a picture is a separate static step that
 * bypasses the cache, so a caller can decode under limits of its own. takeContextLimits() belongs
 * before the first get(), since the limits act only on pictures read afterwards.
 */
#include "scene/gl/TextureCache.h"

#include "scene/Log.h"
#include "scene/Resources.h"
#include "scene/gl/PngFile.h"

#include <algorithm>
#include <vector>

namespace scene {

// Needs the GL context current while textures are still held; after an earlier clear() it makes no
// GL call.
TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [path, entry] : textures_)
        if (entry.id) glDeleteTextures(1, &entry.id);
    textures_.clear();
}

GLuint TextureCache::get(const Resources& resources, const std::string& path) {
    if (path.empty()) return 0;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.id;
    GLuint id = 0;
    const Image image = readPicture(resources, path, limits_);
    if (!image.empty()) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Failures are stored as well, with id 0 and size zero, so a bad path is neither read nor
    // logged again until clear().
    textures_.emplace(path, Entry{id, Vec2(static_cast<float>(image.width), static_cast<float>(image.height)),
                                  findClearMiddle(image)});
    return id;
}

Image TextureCache::readPicture(const Resources& resources, const std::string& path,
                                const PictureLimits& limits) {
    const std::string file = resources.find(path, {".png"});
    if (file.empty()) {
        log("Texture not found: " + path);
        return {};
    }
    auto loaded = PngFile::load(file, limits);
    if (!loaded) {
        log((loaded.reason() == PictureFault::TooLarge ? "Texture too large: " : "Texture not readable: ") +
            path + " (" + loaded.message() + ")");
        return {};
    }
    return std::move(loaded).value();
}

void TextureCache::takeContextLimits() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // Can only lower the limit: a context maximum of 2048 brings 4096 down to 2048, while 16384
    // leaves it at 4096.
    if (side > 0) limits_.maxSide = std::min(limits_.maxSide, static_cast<int>(side));
}

Vec2 TextureCache::size(const std::string& path) const {
    const auto it = textures_.find(path);
    return it == textures_.end() ? Vec2(0.0f) : it->second.size;
}

Vec4 TextureCache::clearMiddle(const std::string& path) const {
    const auto it = textures_.find(path);
    return it == textures_.end() ? Vec4(0.0f) : it->second.clearMiddle;
}

Vec4 TextureCache::findClearMiddle(const Image& image) {
    const int w = image.width, h = image.height;
    // The buffer length is tested too because the alpha reads below rely on width and height
    // alone.
    if (w < 16 || h < 16 || image.rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return Vec4(0.0f);
    // Counts of texels with any alpha, summed over the rectangle from the corner: any rectangle's in four reads.
    std::vector<int> sums(static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1), 0);
    auto at = [&](int x, int y) -> int& {
        return sums[static_cast<std::size_t>(y) * static_cast<std::size_t>(w + 1) +
                    static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t texel =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            const bool seen = image.rgba[texel * 4 + 3] != 0;
            // The left and upper sums both contain the rectangle up to (x, y), so it is subtracted
            // once. Row 0 and column 0 stay zero, which spares the edges a special case.
            at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + (seen ? 1 : 0);
        }
    auto seenIn = [&](int x0, int y0, int x1, int y1) {
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    };
    // The narrowest border, the same on all four sides, around a wholly clear middle.
    const int shorter = std::min(w, h);
    // With no clear middle the search stops at half the shorter side; the margin added afterwards
    // then makes that side's extent negative, and the result is zero.
    int border = 0;
    while (border < shorter / 2 && seenIn(border, border, w - border, h - border) > 0) ++border;
    // A coarser mipmap level mixes the border's texels into the middle: left out is only what the
    // levels the picture is drawn at (down to a sixteenth of its size) still read as clear.
    border += std::max(2, shorter / 16);
    // A 64 x 64 picture with a 4-texel frame gets border 4 + 4 = 8 and a 48 x 48 middle; 4 * 2304
    // exceeds 4096, so it is kept as (0.125, 0.125, 0.875, 0.875). A 13-texel frame leaves 30 x
    // 30, and 3600 falls short.
    const int clearWidth = w - 2 * border, clearHeight = h - 2 * border;
    // A small hole saves less than its extra triangles cost.
    if (clearWidth <= 0 || clearHeight <= 0 || 4L * clearWidth * clearHeight < static_cast<long>(w) * h)
        return Vec4(0.0f);
    return Vec4(static_cast<float>(border) / static_cast<float>(w),
                static_cast<float>(border) / static_cast<float>(h),
                static_cast<float>(w - border) / static_cast<float>(w),
                static_cast<float>(h - border) / static_cast<float>(h));
}

} // namespace scene
