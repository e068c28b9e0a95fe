#pragma once
// GL textures of the resource pictures, loaded once per path. A missing picture is logged once and
// reads as texture 0, so the material colour shows alone.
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
    void clear();

  private:
    std::unordered_map<std::string, GLuint> textures_;
};

} // namespace scene
