#pragma once
// The pictures of the tiles in one texture array, so that all the tiles of a frame are one draw
// whatever their faces, nearest first, each pixel shaded once. What a tile's rounded edges and its
// two-coloured sides would cost per pixel is baked into the layers instead: a side is a layer of its
// own, and every face layer is darkened towards its rim as the rounding turns away.
#include "scene/Math.h"
#include "scene/gl/PngFile.h"

#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace scene {

class Resources;

class TileFaces {
public:
    // The sides along the tile's width and along its length, and a face with no picture.
    static constexpr int kSideAlongX = 0, kSideAlongZ = 1, kPlain = 2;
    // Every layer's size: that of the shipped face pictures. Others are scaled to it.
    static constexpr int kWidth = 256, kHeight = 384;

    TileFaces() = default;
    ~TileFaces();
    TileFaces(const TileFaces&) = delete;
    TileFaces& operator=(const TileFaces&) = delete;

    // Loads the pictures not in the array yet, all at once (the array grows at most once a frame).
    // A picture that cannot be read is logged once and shows as a plain face.
    void prepare(const Resources& resources, const std::vector<std::string>& paths);
    // The layer of a picture that prepare() saw; kPlain for none.
    int layer(const std::string& path) const;
    GLuint texture() const { return id_; }
    void takeContextLimits();
    void clear();

    // The darkening of a tile's edge at a point of a face of half extents `half` (u, v across it in
    // 0..1, the face's normal axis at its rim): 1 on the flat, less where the rounding turns away.
    static float rim(Vec2 uv, Vec2 half, float radius);

private:
    void grow(int layers);
    void upload(int layer, const std::vector<std::uint8_t>& rgba);

    GLuint id_ = 0;
    int capacity_ = 0, count_ = 0;
    bool mipmapsStale_ = false;
    std::unordered_map<std::string, int> layers_;
    PictureLimits limits_;
    int maxLayers_ = 256;
};

} // namespace scene
