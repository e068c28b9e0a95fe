#pragma once
// Draws an engine's scene with OpenGL ES 3.0 through its main camera: opaque objects front to back
// in instanced batches (one draw call per mesh and texture), then the sky behind them, then blended
// objects back to front, then overlays without depth test.
#include "scene/Math.h"
#include "scene/gl/FrameCache.h"
#include "scene/gl/GlShader.h"
#include "scene/gl/GlyphAtlas.h"
#include "scene/gl/TextureCache.h"
#include "scene/gl/TileFaces.h"
#include "scene/gl/TileShading.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace scene {

class RenderWorld;
class Resources;
class TextLabel;
struct MeshData;
enum class MeshKind;

class GlRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int instances = 0;
        int labels = 0;
        long redrawnPixels = 0; // of the last drawChanged, all when it redrew the whole frame
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders; false with the reason when the context cannot run them.
    bool init(std::string& error);
    // Brings the kept frame up to date, redrawing only the screen rectangle where something drawn
    // changed (everything when `whole`), and copies it to the window's framebuffer (all of it, unless
    // the copy is left to the caller). False, and no copy, when nothing had changed.
    bool drawChanged(const RenderWorld& world, Vec2 viewport, bool whole = false);
    // Copies the kept frame to the window's framebuffer again (after the window lost it), or only
    // the part given, for a window that holds the rest.
    void presentFrame();
    void presentFrame(const PixelRect& part);
    // For a caller that copies to the window itself, only what changed (presentFrame(part)).
    void setCallerPresents(bool presents) { callerPresents_ = presents; }
    // Where the last drawChanged redrew, in window pixels (y up); empty when it drew nothing.
    const PixelRect& redrawn() const { return redrawn_; }
    // Binds the kept frame for reading.
    void bindFrame() const;
    // For a window that keeps its pixels between frames (a WebGL canvas with preserveDrawingBuffer): the
    // window is the kept frame, so a partial redraw goes straight into it and nothing is copied.
    void setWindowKeepsFrame(bool keeps) { windowKeeps_ = keeps; }
    // The sky's picture drawn behind the opaque tiles rather than copied in under them first, the
    // same pixels either way. For a renderer whose copy runs on one thread (SwiftShader's blit takes
    // a quarter of a browser frame there) while its draws share all threads.
    void setSkyDrawnBehind(bool drawn) { skyDrawnBehind_ = drawn; }
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        bool cull = true;
        Vec3 half{0.0f}; // half extents
    };
    struct Instance {
        Mat4 model;
        Vec4 color;
        Vec4 occluders[4]; // tiles over the top face (two per vector), then under the bottom one
        Vec4 picture;      // a tile's layer of the tile pictures
    };
    struct LabelMesh {
        GLuint vao = 0, vbo = 0;
        GLsizei vertexCount = 0;
        std::uint64_t objectId = 0;
        unsigned long long version = ~0ull;
        unsigned atlasGeneration = ~0u;
        std::string text;
        bool seen = false;
        Vec2 lo{0.0f}, hi{0.0f}; // bounds of the glyph quads, in the label's plane
    };
    // What one drawn thing looked like and where it lay on screen.
    struct Drawn {
        std::uint64_t signature = 0;
        PixelRect rect;
        unsigned long long frame = 0;
    };
    struct Changes {
        bool whole = false;
        bool drew = false;
    };
    // Per instance: what else decides its pixels.
    struct Owner {
        const void* renderer;
        GpuMesh* mesh;
        GLuint texture;
        int flags;
    };
    // Kind, size and, for a quad left open in the middle, the open part (all quantized).
    using MeshKey = std::tuple<int, int, int, int, int, int, int, int>;
    // One blended draw: a mesh instance or a label, sorted before drawing.
    struct Blended {
        bool overlay;
        int order;
        float depth;
        float groupDepth; // depth of the object's root: a dialog or a bar is layered within by order
        int sequence;
        GpuMesh* mesh;
        GLuint texture;
        bool unlit;
        bool tile;
        std::size_t instance; // into instances_
        const TextLabel* label;
    };

    GpuMesh& mesh(MeshKind kind, Vec3 size, Vec4 open = Vec4(0.0f));
    GpuMesh upload(const MeshData& data, bool cull);
    void setLights(const RenderWorld& world, Vec3 eye, const Mat4& viewProjection);
    // Brings the sky's picture of the screen up to date; false when the scene has no sky.
    bool updateSky(const RenderWorld& world, Vec2 viewport);
    void drawSky();
    void drawScene(const RenderWorld& world, Vec2 viewport, Changes* changes);
    PixelRect changedRect(Changes& changes, std::uint64_t global, Vec2 viewport);
    std::uint64_t lightsSignature(const RenderWorld& world) const;
    std::uint64_t skySignature(const RenderWorld& world) const;
    void drawInstances(GpuMesh& m, GLuint texture, bool unlit, bool tile, std::size_t first, GLsizei count);
    void drawLabel(const TextLabel& label, const Mat4& viewProjection);
    LabelMesh& labelMesh(const TextLabel& label);

    const Resources* resources_ = nullptr; // the drawn engine's, for this frame
    std::string resourceRoot_;
    bool atlasOpened_ = false;
    GlShader lit_, plain_, tile_, sky_, skyCopy_, text_, depth_;
    bool depthOnly_ = false;          // drawInstances lays down depths only
    const GlShader* bound_ = nullptr; // the program in use while drawing instances
    TextureCache textures_;
    TileFaces faces_;
    GlyphAtlas atlas_;
    bool atlasReady_ = false;
    std::map<MeshKey, GpuMesh> meshes_;
    GLuint emptyVao_ = 0; // the sky's triangle has no vertex data
    GLuint skyFramebuffer_ = 0, skyTexture_ = 0;
    GLint windowSamples_ = -1;   // of the window's framebuffer, asked once
    std::uint64_t skyDrawn_ = 0; // what the sky's picture shows
    // The frame's instances go into one of a few buffers by turns, rewritten in place: a frame's
    // data never waits for the draws of the frame before, and a driver never makes and frees the
    // storage of a new buffer every frame.
    static constexpr int kInstanceBuffers = 3;
    GLuint instanceVbos_[kInstanceBuffers] = {};
    std::size_t instanceCapacity_[kInstanceBuffers] = {};
    int instanceTurn_ = 0;
    GLuint instanceVbo_ = 0; // this frame's
    std::vector<Instance> instances_;
    std::unordered_map<const TextLabel*, LabelMesh> labels_;
    FrameCache cache_;
    TileShading tileShading_;
    bool windowKeeps_ = false;
    bool skyDrawnBehind_ = false;
    bool callerPresents_ = false;
    PixelRect redrawn_;
    int windowWidth_ = 0, windowHeight_ = 0; // what the window was drawn at, when it keeps the frame
    std::vector<Owner> owners_;              // parallel to the frame's first instances
    std::vector<std::pair<const void*, Drawn>> frameDrawn_; // this frame's, before comparing
    std::unordered_map<const void*, Drawn> drawn_;          // what the kept frame shows
    std::vector<PixelRect> instanceRects_;                  // this frame's, parallel to its first instances
    std::unordered_map<const TextLabel*, PixelRect> labelRects_;
    std::uint64_t drawnGlobal_ = 0;
    unsigned long long drawnFrame_ = 0;
    Stats stats_;
};

} // namespace scene
