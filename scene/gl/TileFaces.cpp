#include "scene/gl/TileFaces.h"

#include "scene/Log.h"
#include "scene/Resources.h"
#include "scene/gl/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// The shipped tile (its half extents) and the radius of its rounded edges.
constexpr Vec3 kHalf{0.669f * 0.5f, 0.306f * 0.5f, 0.937f * 0.5f};
constexpr float kRadius = 0.045f;
// The face pictures' ivory ground, so that the body meets the picture without a seam.
constexpr Vec3 kIvory{247.0f / 255.0f, 241.0f / 255.0f, 224.0f / 255.0f};
// The tile's core between its two ivory faces: jade, dark enough to show a tile's thickness.
constexpr Vec3 kJade{0.16f, 0.46f, 0.38f};

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A side `length` long across u, the tile's height across v: ivory by the faces, jade between.
std::vector<std::uint8_t> side(float length) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(TileFaces::kWidth) * TileFaces::kHeight * 4);
    for (int y = 0; y < TileFaces::kHeight; ++y)
        for (int x = 0; x < TileFaces::kWidth; ++x) {
            const Vec2 uv((static_cast<float>(x) + 0.5f) / TileFaces::kWidth,
                          (static_cast<float>(y) + 0.5f) / TileFaces::kHeight);
            const float across = std::abs(uv.y * 2.0f - 1.0f);
            const float t = std::clamp((across - 0.55f) / 0.15f, 0.0f, 1.0f);
            const Vec3 body = glm::mix(kJade, kIvory, t * t * (3.0f - 2.0f * t)) *
                              TileFaces::rim(uv, Vec2(length * 0.5f, kHalf.y), kRadius);
            std::uint8_t* p = &rgba[static_cast<std::size_t>(y * TileFaces::kWidth + x) * 4];
            p[0] = byte(body.r), p[1] = byte(body.g), p[2] = byte(body.b), p[3] = 255;
        }
    return rgba;
}

// The rim's darkening over a face, texel by texel, in 1/256ths: the same for every picture.
const std::vector<std::uint16_t>& faceRim() {
    static const std::vector<std::uint16_t> rim = [] {
        std::vector<std::uint16_t> r;
        r.reserve(static_cast<std::size_t>(TileFaces::kWidth) * TileFaces::kHeight);
        for (int y = 0; y < TileFaces::kHeight; ++y)
            for (int x = 0; x < TileFaces::kWidth; ++x)
                r.push_back(static_cast<std::uint16_t>(std::lround(
                    256.0f * TileFaces::rim(Vec2((static_cast<float>(x) + 0.5f) / TileFaces::kWidth,
                                                 (static_cast<float>(y) + 0.5f) / TileFaces::kHeight),
                                            Vec2(kHalf.x, kHalf.z), kRadius))));
        return r;
    }();
    return rim;
}

// A picture at the layer's size (nearest texel), its rim darkened. No picture: a white face. Whole
// numbers only: a level's pictures all arrive in one frame, in the browser too.
std::vector<std::uint8_t> face(const Image* image) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(TileFaces::kWidth) * TileFaces::kHeight * 4, 255);
    const std::vector<std::uint16_t>& rim = faceRim();
    std::vector<std::size_t> column(TileFaces::kWidth, 0);
    if (image)
        for (int x = 0; x < TileFaces::kWidth; ++x)
            column[static_cast<std::size_t>(x)] =
                static_cast<std::size_t>(std::min(image->width - 1, x * image->width / TileFaces::kWidth)) *
                4;
    for (int y = 0; y < TileFaces::kHeight; ++y) {
        const std::uint8_t* row =
            image ? &image->rgba[static_cast<std::size_t>(
                                     std::min(image->height - 1, y * image->height / TileFaces::kHeight)) *
                                 static_cast<std::size_t>(image->width) * 4]
                  : nullptr;
        for (int x = 0; x < TileFaces::kWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * TileFaces::kWidth + x);
            std::uint8_t* p = &rgba[i * 4];
            if (row) std::copy_n(row + column[static_cast<std::size_t>(x)], 4, p);
            const unsigned dim = rim[i];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * dim + 128) >> 8);
        }
    }
    return rgba;
}

} // namespace

TileFaces::~TileFaces() {
    clear();
}

void TileFaces::clear() {
    if (id_) glDeleteTextures(1, &id_);
    id_ = 0;
    capacity_ = count_ = 0;
    layers_.clear();
}

float TileFaces::rim(Vec2 uv, Vec2 half, float radius) {
    // How far past the flat middle the point lies, along the face; across it the rounding starts a
    // radius in, so on the flat the distance to the rounding's axis is the radius itself.
    const Vec2 core = glm::max(half - radius, Vec2(0.0f));
    const Vec2 along = glm::abs((uv * 2.0f - 1.0f) * half);
    const Vec2 d = glm::max(along - core, Vec2(0.0f));
    const float bend =
        std::clamp((std::sqrt(radius * radius + glm::dot(d, d)) / radius - 1.0f) * 2.414f, 0.0f, 1.0f);
    return 1.0f - 0.4f * bend * bend;
}

void TileFaces::takeContextLimits() {
    GLint side = 0, layers = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
    if (side > 0) limits_.maxSide = std::min(limits_.maxSide, static_cast<int>(side));
    if (layers > 0) maxLayers_ = std::min(maxLayers_, static_cast<int>(layers));
}

void TileFaces::grow(int layers) {
    layers = std::min((layers + 7) / 8 * 8, maxLayers_);
    if (layers <= capacity_) return;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    int levels = 1;
    for (int side = std::max(kWidth, kHeight); side > 1; side /= 2) ++levels;
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, kWidth, kHeight, layers);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (id_ && count_ > 0) {
        // The layers there are move over on the GPU: their pictures are no longer in memory.
        GLint readTarget = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        for (int layer = 0; layer < count_; ++layer) {
            glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, id_, 0, layer);
            glCopyTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, 0, 0, kWidth, kHeight);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readTarget));
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &id_);
        mipmapsStale_ = true;
    }
    id_ = id;
    capacity_ = layers;
}

void TileFaces::upload(int layer, const std::vector<std::uint8_t>& rgba) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, kWidth, kHeight, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba.data());
    mipmapsStale_ = true;
}

void TileFaces::prepare(const Resources& resources, const std::vector<std::string>& paths) {
    std::vector<std::string> fresh;
    for (const std::string& path : paths)
        if (!path.empty() && !layers_.count(path) &&
            std::find(fresh.begin(), fresh.end(), path) == fresh.end())
            fresh.push_back(path);
    if (!id_ || !fresh.empty()) {
        const bool first = count_ == 0;
        grow(std::max(count_, kPlain + 1) + static_cast<int>(fresh.size()));
        if (first) {
            upload(kSideAlongX, side(kHalf.x * 2.0f));
            upload(kSideAlongZ, side(kHalf.z * 2.0f));
            upload(kPlain, face(nullptr));
            count_ = kPlain + 1;
        }
    }
    for (const std::string& path : fresh) {
        int layer = kPlain;
        const Image image = TextureCache::readPicture(resources, path, limits_);
        if (!image.empty()) {
            if (count_ < capacity_) {
                layer = count_++;
                upload(layer, face(&image));
            } else {
                log("Tile pictures: no room for " + path);
            }
        }
        layers_.emplace(path, layer);
    }
    if (mipmapsStale_) {
        glBindTexture(GL_TEXTURE_2D_ARRAY, id_);
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        mipmapsStale_ = false;
    }
}

int TileFaces::layer(const std::string& path) const {
    const auto it = layers_.find(path);
    return it == layers_.end() ? kPlain : it->second;
}

} // namespace scene
