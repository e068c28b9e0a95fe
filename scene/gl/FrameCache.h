#pragma once
// The last drawn frame, kept in a texture, so that a frame where little moved redraws only the
// screen rectangle that changed and copies the rest. The copy to the window is a blit, or a
// textured triangle onto an antialiased default framebuffer, where WebGL 2 allows no blit.
#include "scene/Math.h"
#include "scene/gl/GlShader.h"

#include <GLES3/gl3.h>

#include <string>

namespace scene {

// Pixels, y up from the bottom, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const PixelRect& r);
    PixelRect clipped(int width, int height) const;
};

class FrameCache {
public:
    FrameCache() = default;
    ~FrameCache();
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    bool init(std::string& error);
    // Makes the cache `size` pixels; true when it was (re)made, so that it holds nothing yet.
    bool resize(int width, int height);
    void bind() const;
    // Copies the cached frame to the window's framebuffer: all of it, or only `part` of it (a window
    // that holds the rest already).
    void present();
    void present(const PixelRect& part);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GlShader copy_;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0, vao_ = 0;
    int width_ = 0, height_ = 0;
    GLint windowSamples_ = -1;
};

} // namespace scene
