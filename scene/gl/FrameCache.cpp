/*
 * Owns an offscreen framebuffer with a colour texture and a depth buffer, and copies its picture
 * to the window. init builds the copy shader and must come before a present that needs the
 * triangle; resize makes the storage and must come before bind. What is drawn after bind stays in
 * the texture for later frames until resize replaces it. The GL context must be current
 * throughout, the destructor included.
 */
#include "scene/gl/FrameCache.h"

#include <algorithm>

namespace scene {

namespace {

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3): one triangle that covers the screen
// with no vertex buffer and no diagonal seam.
const char* kCopyVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kCopyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uFrame;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uFrame, vUv);
}
)";

} // namespace

// An empty rectangle must not join the bounds: {0,0,0,0} with {10,10,20,20} would otherwise grow
// to {0,0,20,20}.
void PixelRect::add(const PixelRect& r) {
    if (r.empty()) return;
    if (empty()) {
        *this = r;
        return;
    }
    x0 = std::min(x0, r.x0), y0 = std::min(y0, r.y0), x1 = std::max(x1, r.x1), y1 = std::max(y1, r.y1);
}

// A rectangle wholly outside comes out empty: x 120 to 150 at width 100 becomes 100 to 100.
PixelRect PixelRect::clipped(int width, int height) const {
    return {std::clamp(x0, 0, width), std::clamp(y0, 0, height), std::clamp(x1, 0, width),
            std::clamp(y1, 0, height)};
}

FrameCache::~FrameCache() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool FrameCache::init(std::string& error) {
    if (!copy_.build(kCopyVertex, kCopyFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

bool FrameCache::resize(int width, int height) {
    if (width == width_ && height == height_ && framebuffer_) return false;
    width_ = width, height_ = height;
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // One texel per pixel: no filtering needed, and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // The window's framebuffer is left bound, so bind must follow before drawing into the cache.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void FrameCache::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void FrameCache::present() {
    present({0, 0, width_, height_});
}

void FrameCache::present(const PixelRect& part) {
    const PixelRect r = part.clipped(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A leftover scissor would cut the blit as well as the triangle.
    glDisable(GL_SCISSOR_TEST);
    if (r.empty()) return;
    // Asked once, with the window bound, since the answer belongs to the bound draw framebuffer; a
    // blit into a multisampled one is a GL error.
    if (windowSamples_ < 0) glGetIntegerv(GL_SAMPLE_BUFFERS, &windowSamples_);
    if (windowSamples_ == 0) {
        // A plain copy: a software renderer moves memory instead of shading every pixel on all its threads.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    // The viewport stays whole and the scissor picks the part, so each texel still meets its own
    // pixel.
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    copy_.use();
    glUniform1i(copy_.uniform("uFrame"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace scene
