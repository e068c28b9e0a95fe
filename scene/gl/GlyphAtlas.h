#pragma once
// Glyphs rendered by FreeType on demand into one single-channel atlas texture. DejaVu Sans covers
// Latin, Cyrillic and Greek; a few fallback faces are tried for other scripts.
#include "scene/FontMetrics.h"
#include "scene/Math.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scene {

class Resources;

struct Glyph {
    Vec2 uv0{0.0f}, uv1{0.0f}; // atlas corners, uv1 at the bottom right
    Vec2 bearing{0.0f};        // pixels from the pen to the bitmap's left and top edge
    Vec2 size{0.0f};           // bitmap pixels
    float advance = 0.0f;      // pixels
};

class GlyphAtlas {
public:
    static constexpr int kPixelSize = FontMetrics::kPixelSize;
    static constexpr int kAtlasSize = 1024;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Opens the faces; false when no font was found (labels are then not drawn).
    bool open(const Resources& resources);
    bool ready() const { return !faces_[0].empty(); }

    // Missing characters come back as the face's missing-glyph box.
    const Glyph& glyph(char32_t code, bool bold);
    float lineHeight() const { return lineHeight_; }
    float ascender() const { return ascender_; }

    // Uploads new glyphs; call before drawing with texture().
    GLuint texture();
    // Changes whenever the atlas was emptied to make room; label meshes made before are stale.
    unsigned generation() const { return generation_; }

private:
    struct Face;
    Glyph render(char32_t code, bool bold);
    bool place(int w, int h, int& x, int& y);
    void reset();

    void* library_ = nullptr;
    std::vector<Face*> faces_[2]; // regular, bold; first one is the main face
    std::map<std::pair<char32_t, bool>, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    float lineHeight_ = kPixelSize;
    float ascender_ = kPixelSize * 0.8f;
    GLuint texture_ = 0;
    bool dirty_ = true;
    unsigned generation_ = 0;
};

} // namespace scene
