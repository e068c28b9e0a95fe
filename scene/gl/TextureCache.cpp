#include "scene/gl/TextureCache.h"

#include "scene/Log.h"
#include "scene/Resources.h"
#include "scene/gl/PngFile.h"

#include <algorithm>

namespace scene {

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
    const std::string file = resources.find(path, {".png"});
    Image image;
    if (file.empty()) {
        log("Texture not found: " + path);
    } else if (auto loaded = PngFile::load(file, limits_); !loaded) {
        log((loaded.reason() == PictureFault::TooLarge ? "Texture too large: " : "Texture not readable: ") +
            path + " (" + loaded.message() + ")");
    } else {
        image = std::move(loaded).value();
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
    textures_.emplace(path,
                      Entry{id, Vec2(static_cast<float>(image.width), static_cast<float>(image.height))});
    return id;
}

void TextureCache::takeContextLimits() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    if (side > 0) limits_.maxSide = std::min(limits_.maxSide, static_cast<int>(side));
}

Vec2 TextureCache::size(const std::string& path) const {
    const auto it = textures_.find(path);
    return it == textures_.end() ? Vec2(0.0f) : it->second.size;
}

} // namespace scene
