#pragma once
// GL textures of the resource pictures, loaded once per path. A missing picture, or one beyond the
// renderer's limits (checked from its header, before it is decoded), is logged once and reads as
// texture 0, so the material colour shows alone.
#include "scene/Math.h"
#include "scene/gl/PngFile.h"

#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace scene {

class Resources;

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    GLuint get(const Resources& resources, const std::string& path);
    // The sides the GL context takes (GL_MAX_TEXTURE_SIZE) within the default limits; asked once the
    // context is current.
    void takeContextLimits();
    // Pixels of a loaded picture; zero when it is not loaded.
    Vec2 size(const std::string& path) const;
    // The clear middle of a loaded picture (a frame, a ring), in picture coordinates (u0, v0, u1, v1):
    // every texel there, and every texel the filtering reads for it, is wholly transparent, so a
    // blended quad need not cover it. Zero when the picture has no such middle worth leaving out.
    Vec4 clearMiddle(const std::string& path) const;
    // The same, worked out from the picture's pixels.
    static Vec4 findClearMiddle(const Image& image);
    // The resource picture at `path`, decoded; empty, with a log line, when it is missing, unreadable
    // or beyond `limits`.
    static Image readPicture(const Resources& resources, const std::string& path,
                             const PictureLimits& limits);
    void clear();

private:
    struct Entry {
        GLuint id = 0;
        Vec2 size{0.0f};
        Vec4 clearMiddle{0.0f};
    };
    std::unordered_map<std::string, Entry> textures_;
    PictureLimits limits_;
};

} // namespace scene
