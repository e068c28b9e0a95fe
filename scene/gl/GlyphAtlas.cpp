/*
 * Turns characters into rectangles of one shared picture, rendering each with FreeType the first
 * time it is asked for. Open comes first, since it loads the faces that rendering searches. New
 * glyphs go into the pixels in memory and mark them dirty; asking for the texture then uploads the
 * whole picture at once, however many glyphs were added. When the picture is full it is emptied
 * and the generation goes up, which makes all earlier texture coordinates stale.
 */
#include "scene/gl/GlyphAtlas.h"

#include "scene/FontMetrics.h"
#include "scene/Log.h"
#include "scene/Resources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string_view>

namespace scene {

struct GlyphAtlas::Face {
    FT_Face face = nullptr;
};

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {}

GlyphAtlas::~GlyphAtlas() {
    for (auto& list : faces_)
        for (Face* f : list) {
            FT_Done_Face(f->face);
            delete f;
        }
    // Last, because closing the library also destroys the faces that still belong to it.
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GlyphAtlas::open(const Resources& resources) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        log("FreeType did not start; labels are not drawn");
        return false;
    }
    library_ = lib;
    // The faces the engine measures text with (FontMetrics), so that laid-out text has the widths the
    // engine fitted it to.
    for (int weight = 0; weight < 2; ++weight) {
        const std::vector<std::string> paths = FontMetrics::fontPaths(resources, weight == 1);
        if (weight == 0 && (paths.empty() || paths.front().find("DejaVuSans") == std::string::npos))
            log("DejaVu Sans not found; trying fallback fonts");
        for (const std::string& path : paths) {
            FT_Face face = nullptr;
            // A path that does not open is skipped; only having no regular face at all makes open
            // fail.
            if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) continue;
            FT_Set_Pixel_Sizes(face, 0, kPixelSize);
            faces_[weight].push_back(new Face{face});
        }
    }
    if (faces_[0].empty()) {
        log("No font found; labels are not drawn");
        return false;
    }
    const FT_Face main = faces_[0].front()->face;
    // FreeType gives these metrics in 1/64 pixel: a height of 1216 is 19 pixels.
    lineHeight_ = static_cast<float>(main->size->metrics.height) / 64.0f;
    ascender_ = static_cast<float>(main->size->metrics.ascender) / 64.0f;
    // Clocks and counters step through the digits: each new glyph costs a whole upload of the atlas
    // and its mipmaps, so they are all there from the start.
    for (const bool bold : {false, true})
        for (const char c : std::string_view("0123456789:")) glyph(static_cast<char32_t>(c), bold);
    return true;
}

// The reference stays good until a later call has to empty the atlas, which clears the map; copy
// the glyph to keep it across calls. Glyphs that failed to render are stored as well, so they are
// not tried again.
const Glyph& GlyphAtlas::glyph(char32_t code, bool bold) {
    const auto key = std::make_pair(code, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    return glyphs_.emplace(key, render(code, bold)).first->second;
}

Glyph GlyphAtlas::render(char32_t code, bool bold) {
    Glyph g;
    // Without a bold face, bold text is drawn regular.
    auto& list = faces_[bold && !faces_[1].empty() ? 1 : 0];
    if (list.empty()) return g;
    FT_Face face = list.front()->face;
    // The first face in list order that has the character wins. When none has it, the main face
    // stays chosen and draws its missing-glyph box.
    for (Face* f : list)
        if (FT_Get_Char_Index(f->face, code) != 0) {
            face = f->face;
            break;
        }
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearing = Vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top));
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // A space has no bitmap but still moves the pen, so its advance is set before this return.
    if (w == 0 || h == 0) return g;
    int x = 0, y = 0;
    if (!place(w, h, x, y)) {
        // Full: start again; labels see the new generation and lay out afresh.
        reset();
        // On an emptied atlas this fails only for a glyph too large for the whole picture; it
        // keeps its advance and has no size.
        if (!place(w, h, x, y)) return g;
    }
    // Copied row by row, since the bitmap's rows lie pitch bytes apart and the atlas's kAtlasSize.
    for (int row = 0; row < h; ++row)
        std::copy_n(bm.buffer + row * bm.pitch, w, pixels_.begin() + (y + row) * kAtlasSize + x);
    dirty_ = true;
    g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    g.uv0 = Vec2(static_cast<float>(x), static_cast<float>(y)) * inv;
    g.uv1 = Vec2(static_cast<float>(x + w), static_cast<float>(y + h)) * inv;
    return g;
}

// Fills rows from left to right, each as high as its tallest glyph. With the pen at 1, a glyph 10
// wide moves it to 13; at 1013 the same glyph would need 1025 of 1024 pixels, so it opens a new
// row. False when no room is left below.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    constexpr int pad = 2; // keeps filtering from bleeding between glyphs
    if (penX_ + w + pad > kAtlasSize) {
        penX_ = 1;
        penY_ += rowHeight_ + pad;
        rowHeight_ = 0;
    }
    if (penY_ + h + pad > kAtlasSize || w + pad > kAtlasSize) return false;
    x = penX_;
    y = penY_;
    penX_ += w + pad;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

void GlyphAtlas::reset() {
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    // Tells label meshes built from the old coordinates to lay out again.
    ++generation_;
    dirty_ = true;
}

GLuint GlyphAtlas::texture() {
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (dirty_) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     pixels_.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // Back to GL's default, which other uploads may count on.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        dirty_ = false;
    }
    return texture_;
}

} // namespace scene
