/*
 * Draws a scene's meshes, sky and text labels with OpenGL ES 3, and can limit the work to the
 * screen rectangle that changed. drawChanged picks the target and calls drawScene, which gathers
 * instances, hashes what each object would draw, gets the rectangle from changedRect and lays the
 * instances to draw into one buffer. Opaque batches are drawn front to back, the sky goes under or
 * after them, and blended meshes and labels come last. Signatures kept between frames decide what
 * is skipped. init must succeed before drawing, with the GL context current throughout.
 */
#include "scene/gl/GlRenderer.h"

#include "scene/Camera.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"
#include "scene/Light.h"
#include "scene/Log.h"
#include "scene/MeshRenderer.h"
#include "scene/RenderWorld.h"
#include "scene/Resources.h"
#include "scene/TextLabel.h"
#include "scene/gl/MeshData.h"
#include "scene/gl/TextLayout.h"
#include "scene/gl/TileShading.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace scene {

namespace {

// Must equal the constant of the same name inside kLightsGlsl, which sizes the uniform arrays.
// Directional and point lights are counted apart, and setLights drops those past the fourth of a
// kind.
constexpr int kMaxLights = 4;
// Applies when the scene has at least one visible light; without lights setLights uses 1.
constexpr float kAmbient = 0.28f;
// Where an upper tile's shadow falls on the face below, in tiles: right and down on the picture.
constexpr Vec2 kShadowOffset{0.15f, 0.12f};
// How much darker each layer below the nearest one is drawn, and the darkest it gets.
constexpr float kLayerFade = 0.07f;
// Reached at five layers: 1 - 0.07 * 5 = 0.65.
constexpr float kLayerFadeFloor = 0.65f;

// The lights, shared by the vertex-lit objects and the pixel-lit tiles.
const char* kLightsGlsl = R"(
const int kMaxLights = 4;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uDirectionalCount;
uniform vec3 uDirectionalToLight[kMaxLights];
uniform vec3 uDirectionalColor[kMaxLights];
uniform int uPointCount;
uniform vec3 uPointPosition[kMaxLights];
uniform vec3 uPointColor[kMaxLights];
uniform float uPointRange[kMaxLights];
// Diffuse (with ambient) and specular light on a surface of world normal `n` at `world`, from the
// directional lights from `firstDirectional` on and all point lights.
void lightUp(vec3 n, vec3 world, float shininess, int firstDirectional, out vec3 diffuse, out vec3 specular) {
    vec3 v = normalize(uEye - world);
    diffuse = uAmbient;
    specular = vec3(0.0);
    for (int i = firstDirectional; i < kMaxLights; ++i) {
        if (i >= uDirectionalCount) break;
        vec3 l = uDirectionalToLight[i];
        float d = max(dot(n, l), 0.0);
        diffuse += uDirectionalColor[i] * d;
        if (d > 0.0) specular += uDirectionalColor[i] * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
    }
    for (int i = 0; i < kMaxLights; ++i) {
        if (i >= uPointCount) break;
        vec3 toLight = uPointPosition[i] - world;
        float dist = length(toLight);
        vec3 l = toLight / max(dist, 1e-4);
        float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        fall *= fall;
        float d = max(dot(n, l), 0.0);
        diffuse += uPointColor[i] * d * fall;
        if (d > 0.0) specular += uPointColor[i] * fall * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
    }
}
)";

// Objects other than tiles are lit per vertex (flat faces, far lights): a pixel costs little more
// than its texture read.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProjection;
uniform bool uUnlit;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
out vec3 vSpecular;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
    vLight = vec3(1.0);
    vSpecular = vec3(0.0);
    if (uUnlit) return;
    // Inverse transpose of rotation * scale, without a per-vertex inverse.
    vec3 scale2 = max(vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz),
                           dot(aModel2.xyz, aModel2.xyz)), vec3(1e-8));
    vec3 n = normalize(mat3(model) * (aNormal / scale2));
    // Seen from behind (an open quad), a face is lit as its front.
    if (dot(n, uEye - world.xyz) < 0.0) n = -n;
    vec3 specular;
    lightUp(n, world.xyz, 20.0, 0, vLight, specular);
    vSpecular = specular * 0.08;
}
)";

// The diffuse light tints the picture, while the highlight is added afterwards and so keeps the
// light's own colour on dark pictures too. Alpha passes through unlit.
const char* kLitFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec3 vSpecular;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    fragColor = vec4(base.rgb * vLight + vSpecular, base.a);
}
)";

// The same without a picture (a bar's panel): a software renderer reads the texture even in a branch
// not taken.
const char* kPlainFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec3 vLight;
in vec3 vSpecular;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb * vLight + vSpecular, vColor.a);
}
)";

// A tile is a plain box, twelve triangles for a software rasterizer, lit per vertex. Its picture,
// or its side, is a layer of the tile pictures' array, where its rounded rim is baked in; only the
// contact shadows of the tiles over it are worked out per pixel.
const char* kTileVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 aTop01;
layout(location = 10) in vec4 aTop23;
layout(location = 11) in vec4 aBottom01;
layout(location = 12) in vec4 aBottom23;
layout(location = 13) in vec4 aPicture;
uniform mat4 uViewProjection;
uniform bool uUnlit;
uniform vec3 uHalfSize;
uniform vec3 uSideLayers; // along x, along z, and no occluder
invariant gl_Position; // the depth pass below lays down the very same depths
out vec3 vUv;
out vec3 vLight;
out vec3 vSpecular;
flat out vec4 vColor;
flat out vec4 vOccluders01;
flat out vec4 vOccluders23;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vColor = aColor;
    vec3 p = aPosition / uHalfSize;
    if (abs(aNormal.y) > 0.5) {
        // Picture top towards +z on both faces; the bottom is mirrored in x so that it reads upright
        // once the tile is turned about z.
        bool top = aNormal.y > 0.0;
        vUv = vec3(0.5 + 0.5 * (top ? p.x : -p.x), 0.5 - 0.5 * p.z, aPicture.x);
        vOccluders01 = top ? aTop01 : aBottom01;
        vOccluders23 = top ? aTop23 : aBottom23;
    } else {
        vUv = abs(aNormal.z) > 0.5 ? vec3(0.5 + 0.5 * p.x, 0.5 + 0.5 * p.y, uSideLayers.x)
                                   : vec3(0.5 + 0.5 * p.z, 0.5 + 0.5 * p.y, uSideLayers.y);
        vOccluders01 = vec4(uSideLayers.z);
        vOccluders23 = vec4(uSideLayers.z);
    }
    vLight = vec3(1.0);
    vSpecular = vec3(0.0);
    if (uUnlit) return;
    // Local normals to world ones: the inverse transpose of rotation * scale, without an inverse.
    mat3 toWorld = mat3(aModel0.xyz / max(dot(aModel0.xyz, aModel0.xyz), 1e-8),
                        aModel1.xyz / max(dot(aModel1.xyz, aModel1.xyz), 1e-8),
                        aModel2.xyz / max(dot(aModel2.xyz, aModel2.xyz), 1e-8));
    vec3 specular;
    lightUp(normalize(toWorld * aNormal), world.xyz, 48.0, 0, vLight, specular);
    vSpecular = specular * 0.35;
}
)";

// Along one axis a shadow is full up to about 0.43 tiles from its centre and gone at 0.6, because
// (0.6 - d) * 6 is clamped to 0..1. Multiplying the two axes makes the rectangle. The largest of
// the four shadows is taken, not their sum, so overlapping shadows do not darken twice. A full
// shadow leaves 1 - 0.55 = 0.45 of the light.
const char* kTileFragment = R"(#version 300 es
precision highp float;
precision mediump sampler2DArray;
uniform sampler2DArray uFaces;
uniform vec2 uShadowOffset;
in vec3 vUv;
in vec3 vLight;
in vec3 vSpecular;
flat in vec4 vColor;
flat in vec4 vOccluders01;
flat in vec4 vOccluders23;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uFaces, vUv);
    // How much the tiles lying at the offsets in the occluders (in tiles, two per vector) shade the
    // picture here, their shadows cast by uShadowOffset: a soft-edged rectangle each.
    vec2 p = vUv.xy - 0.5 - uShadowOffset;
    vec4 a = clamp((0.6 - abs(p.xyxy - vOccluders01)) * 6.0, 0.0, 1.0);
    vec4 b = clamp((0.6 - abs(p.xyxy - vOccluders23)) * 6.0, 0.0, 1.0);
    float shade = max(max(a.x * a.y, a.z * a.w), max(b.x * b.y, b.z * b.w));
    fragColor = vec4(base.rgb * vLight * (1.0 - 0.55 * shade) + vSpecular, base.a);
}
)";

// The tiles' depths alone, before they are shaded: each pixel is then shaded once, by the tile that
// shows there, whatever order the tiles of different pictures are drawn in.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
invariant gl_Position;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// The depth pass runs with colour writes masked off, so this value reaches no pixel.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() {
    fragColor = vec4(0.0);
}
)";

// The sky is the scene's backdrop: its picture fills the screen upright (cropped to the window's
// shape), behind everything. It is drawn once into a picture of the screen's size, kept until the sky
// or the screen's size changes.
const char* kSkyVertex = R"(#version 300 es
uniform vec4 uFit;
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = vec2(0.5 + 0.5 * p.x * uFit.x, 0.5 - 0.5 * p.y * uFit.y);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Alpha is forced to 1 because the backdrop is opaque whatever its colour says. Without a picture
// the plain colour fills the screen.
const char* kSkyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform vec4 uColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 c = uColor;
    if (uHasTexture) c *= texture(uTexture, vUv);
    fragColor = vec4(c.rgb, 1.0);
}
)";

// The kept picture of the sky, pixel for pixel at the far plane: drawn after the opaque objects, it
// shades only the pixels they left.
const char* kSkyCopyVertex = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Texels are fetched by window pixel without scaling, so the kept sky must have the viewport's
// size and the viewport must start at (0, 0).
const char* kSkyCopyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uSky;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uSky, ivec2(gl_FragCoord.xy), 0);
}
)";

// Glyph corners lie in the label's local plane at z 0; uMvp takes them straight to clip space.
const char* kTextVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uMvp * vec4(aPosition, 0.0, 1.0);
}
)";

// The atlas's red channel is the glyph's coverage. It scales alpha alone, so soft edges keep the
// label's colour.
const char* kTextFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
uniform vec4 uColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = vec4(uColor.rgb, uColor.a * texture(uAtlas, vUv).r);
}
)";

// FNV-1a: a change of any byte of what an object draws changes its signature.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
// Calls are chained by passing the previous result as `h`, so the order of the fields counts as
// well as their values.
std::uint64_t hashIn(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
// Hashes the raw bytes of the value, so T must be plain data without padding. A string hashed this
// way would give its pointer and not its letters, which is why the callers pass strings by data
// and size.
template <class T> std::uint64_t hashIn(std::uint64_t h, const T& value) {
    return hashIn(h, &value, sizeof value);
}

// The same test guards drawing and the signatures, so hiding an object takes it out of both, and
// changedRect then redraws the place it left.
bool visible(const Component& c) {
    const GameObject& o = c.gameObject();
    return c.enabled() && !o.dying() && o.activeInHierarchy();
}

// Mesh sizes become whole steps of 0.0001, so 0.3 gives 3000. Sizes that differ by float noise
// usually share one mesh this way.
int quantize(float v) {
    return static_cast<int>(std::lround(v * 10000.0f));
}

namespace {
// An object without a parent is its own root.
const GameObject& rootOf(const GameObject& object) {
    const GameObject* o = &object;
    while (o->parent()) o = o->parent();
    return *o;
}
} // namespace

// The order of a label among blended objects: that of the nearest mesh on its object or above, so
// that a caption sorts with the button or panel it lies on. A label with no such mesh is read over
// whatever its object tree draws.
int labelOrder(const TextLabel& label) {
    // The search starts at the label's own object, so a mesh beside the label wins over one on its
    // parent.
    for (const GameObject* o = &label.gameObject(); o; o = o->parent())
        if (auto* r = o->getComponent<MeshRenderer>()) return r->order;
    return std::numeric_limits<int>::max();
}

} // namespace

GlRenderer::GlRenderer() = default;

// GL names that were not made are still 0 and are skipped, so a renderer whose init failed can be
// destroyed too. The context has to be current here.
GlRenderer::~GlRenderer() {
    auto release = [](GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    };
    for (auto& [key, m] : meshes_) release(m);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (skyFramebuffer_) {
        glDeleteFramebuffers(1, &skyFramebuffer_);
        glDeleteTextures(1, &skyTexture_);
    }
    // labelMesh makes both names as soon as it adds an entry, so none of them needs a check.
    for (auto& [label, m] : labels_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
    }
    if (instanceVbos_[0]) glDeleteBuffers(kInstanceBuffers, instanceVbos_);
}

// On failure it returns false before any instance buffer exists, with the reason left to the
// shader or cache that failed to put in `error`.
bool GlRenderer::init(std::string& error) {
    // GLSL ES wants #version at the very start of the source. The light functions have to come
    // between it and the shader's own body, so the lit and tile shaders leave the line out and get
    // it here.
    const std::string version = "#version 300 es\n";
    const std::string litVertex = version + kLightsGlsl + kLitVertex;
    const std::string tileVertex = version + kLightsGlsl + kTileVertex;
    if (!lit_.build(litVertex.c_str(), kLitFragment, error) ||
        !plain_.build(litVertex.c_str(), kPlainFragment, error) ||
        !tile_.build(tileVertex.c_str(), kTileFragment, error) ||
        !sky_.build(kSkyVertex, kSkyFragment, error) ||
        !skyCopy_.build(kSkyCopyVertex, kSkyCopyFragment, error) ||
        !text_.build(kTextVertex, kTextFragment, error) ||
        !depth_.build(kDepthVertex, kDepthFragment, error) || !cache_.init(error))
        return false;
    glGenBuffers(kInstanceBuffers, instanceVbos_);
    instanceVbo_ = instanceVbos_[0];
    glGenVertexArrays(1, &emptyVao_);
    textures_.takeContextLimits();
    faces_.takeContextLimits();
    return true;
}

// Makes the vertex array once with the static attributes 0 to 3 of the mesh. The caller owns the
// GL names; those kept in meshes_ are released by the destructor.
GlRenderer::GpuMesh GlRenderer::upload(const MeshData& data, bool cull) {
    GpuMesh m;
    m.cull = cull;
    // Half extents are the largest distance from the origin on each axis, so vertices from x -0.5
    // to 0.5 give 0.5. The tile shader divides positions by them, and drawScene uses them as the
    // object's bounds.
    for (const Vertex& v : data.vertices) m.half = glm::max(m.half, glm::abs(v.position));
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The index buffer binding is stored in the vertex array, so it has to be made while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, textured)));
    // Attributes 4 to 13 advance once per instance. They are enabled here but point nowhere yet:
    // drawInstances sets their pointers for each draw, since buffer and offset change.
    for (GLuint i = 4; i <= 13; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    // Unbound so that a later index buffer binding cannot end up in this mesh.
    glBindVertexArray(0);
    return m;
}

// Finds the mesh for a shape or makes it on first use. drawScene keeps pointers to the results
// while further calls add meshes, so meshes_ has to be a container whose elements stay in place on
// insertion.
GlRenderer::GpuMesh& GlRenderer::mesh(MeshKind kind, Vec3 size, Vec4 open) {
    // A frame needs an opening with a positive width and height. For other shapes `open` is
    // zeroed, so that a leftover opening cannot make a second copy of the same mesh under another
    // key.
    const bool framed = kind == MeshKind::Quad && open.z > open.x && open.w > open.y;
    if (!framed) open = Vec4(0.0f);
    const MeshKey key{static_cast<int>(kind), quantize(size.x), quantize(size.y), quantize(size.z),
                      quantize(open.x),       quantize(open.y), quantize(open.z), quantize(open.w)};
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    GpuMesh m;
    switch (kind) {
    case MeshKind::Tile:
        m = upload(MeshData::tile(size), true);
        break;
    case MeshKind::Quad:
        // Quads are open surfaces and are drawn from both sides; the closed shapes can have their
        // back faces culled.
        m = upload(framed ? MeshData::frame(Vec2(size), open) : MeshData::quad(Vec2(size)), false);
        break;
    case MeshKind::Box:
    case MeshKind::Sky:
        m = upload(MeshData::box(size), true);
        break;
    }
    return meshes_.emplace(key, m).first->second;
}

// Collects the visible lights and writes them, with the camera, into the programs that draw
// meshes. Uniforms belong to a program, so each of the three needs its own copy. It has to run
// before the frame's first drawInstances, which sets none of these.
void GlRenderer::setLights(const RenderWorld& world, Vec3 eye, const Mat4& viewProjection) {
    Vec3 dirTo[kMaxLights], dirColor[kMaxLights], pointPos[kMaxLights], pointColor[kMaxLights];
    float pointRange[kMaxLights];
    int dirs = 0, points = 0;
    for (const Light* light : world.lights()) {
        if (!visible(*light)) continue;
        const Vec3 color = Vec3(light->color) * light->intensity;
        if (light->kind == LightKind::Directional && dirs < kMaxLights) {
            // Lights shine along their local +z, and the shader wants the direction towards the
            // light: an unrotated light gives (0, 0, -1).
            dirTo[dirs] = -glm::normalize(light->transform().rotation() * Vec3(0.0f, 0.0f, 1.0f));
            dirColor[dirs++] = color;
        } else if (light->kind == LightKind::Point && points < kMaxLights) {
            pointPos[points] = light->transform().position();
            // The shader divides by the range, so it is kept above 0.
            pointRange[points] = std::max(light->range, 1e-3f);
            pointColor[points++] = color;
        }
    }
    // A scene without lights still shows its objects.
    const float ambient = dirs + points == 0 ? 1.0f : kAmbient;
    for (GlShader* program : {&lit_, &plain_, &tile_}) {
        GlShader& p = *program;
        p.use();
        glUniform3f(p.uniform("uAmbient"), ambient, ambient, ambient);
        glUniform3fv(p.uniform("uEye"), 1, glm::value_ptr(eye));
        glUniform1i(p.uniform("uDirectionalCount"), dirs);
        glUniform1i(p.uniform("uPointCount"), points);
        // With a count of 0 the arrays hold nothing, and the shader's loop stops before it would
        // read them.
        if (dirs) {
            glUniform3fv(p.uniform("uDirectionalToLight"), dirs, glm::value_ptr(dirTo[0]));
            glUniform3fv(p.uniform("uDirectionalColor"), dirs, glm::value_ptr(dirColor[0]));
        }
        if (points) {
            glUniform3fv(p.uniform("uPointPosition"), points, glm::value_ptr(pointPos[0]));
            glUniform3fv(p.uniform("uPointColor"), points, glm::value_ptr(pointColor[0]));
            glUniform1fv(p.uniform("uPointRange"), points, pointRange);
        }
        glUniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(p.uniform("uTexture"), 0);
    }
    // The depth pass must use the very matrix the tile program got, or its depths would not match
    // in the shading pass.
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    tile_.use();
    glUniform2fv(tile_.uniform("uShadowOffset"), 1, glm::value_ptr(kShadowOffset));
    glUniform3f(tile_.uniform("uSideLayers"), static_cast<float>(TileFaces::kSideAlongX),
                static_cast<float>(TileFaces::kSideAlongZ), TileShading::kNone);
    glUniform1i(tile_.uniform("uFaces"), 0);
    // tile_ was the last program put to use. drawInstances skips use() when bound_ already names
    // its program, so bound_ must tell the truth here.
    bound_ = &tile_;
}

// Covers what setLights reads from visible lights. It goes into the frame's global signature, so
// moving or dimming one light redraws the whole screen.
std::uint64_t GlRenderer::lightsSignature(const RenderWorld& world) const {
    std::uint64_t h = kHashStart;
    for (const Light* light : world.lights()) {
        if (!visible(*light)) continue;
        h = hashIn(h, light->kind);
        h = hashIn(h, light->color);
        h = hashIn(h, light->intensity);
        h = hashIn(h, light->range);
        h = hashIn(h, light->transform().localToWorld());
    }
    return h;
}

// Shared by updateSky, which decides by it whether to paint the kept picture again, and by the
// global signature. Without a visible sky the bare start value comes back.
std::uint64_t GlRenderer::skySignature(const RenderWorld& world) const {
    std::uint64_t h = kHashStart;
    for (const MeshRenderer* r : world.meshRenderers()) {
        if (r->mesh != MeshKind::Sky || !visible(*r)) continue;
        h = hashIn(h, r->material.color);
        h = hashIn(h, r->material.texture.data(), r->material.texture.size());
        break;
    }
    return h;
}

// Returns whether there is a sky to show, painting it into skyTexture_ first if its signature
// changed. Most of the GL state it sets is not put back, so drawScene calls it before setting its
// own scissor and depth state.
bool GlRenderer::updateSky(const RenderWorld& world, Vec2 viewport) {
    const MeshRenderer* sky = nullptr;
    for (const MeshRenderer* r : world.meshRenderers())
        if (r->mesh == MeshKind::Sky && visible(*r) && r->material.color.a > 0.0f) {
            sky = r;
            break; // one backdrop
        }
    if (!sky) return false;
    const int width = static_cast<int>(viewport.x), height = static_cast<int>(viewport.y);
    std::uint64_t signature = hashIn(skySignature(world), viewport);
    // The same texture path under another asset folder can be another picture, so the folder is
    // part of the signature.
    signature = hashIn(signature, resourceRoot_.data(), resourceRoot_.size());
    if (skyFramebuffer_ && signature == skyDrawn_) return true;
    if (!skyFramebuffer_) {
        glGenFramebuffers(1, &skyFramebuffer_);
        glGenTextures(1, &skyTexture_);
    }
    // The caller has already bound its target. It is remembered here and bound again below, or the
    // rest of the frame would be drawn into the sky's picture.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glBindTexture(GL_TEXTURE_2D, skyTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, skyFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, skyTexture_, 0);

    const GLuint texture = textures_.get(*resources_, sky->material.texture);
    // Cover the screen: the picture's shorter way fills it, the longer way is cropped.
    Vec2 fit(1.0f);
    if (const Vec2 picture = textures_.size(sky->material.texture);
        picture.x > 0 && picture.y > 0 && viewport.y > 0) {
        const float screenAspect = viewport.x / viewport.y, pictureAspect = picture.x / picture.y;
        // A 16:9 screen (1.78) is wider than a 4:3 picture (1.33), so fit.y becomes 0.75: v runs
        // from 0.125 to 0.875, and an eighth of the picture is cropped at the top and at the
        // bottom.
        if (screenAspect > pictureAspect)
            fit.y = pictureAspect / screenAspect;
        else
            fit.x = screenAspect / pictureAspect;
    }
    sky_.use();
    glUniform4f(sky_.uniform("uFit"), fit.x, fit.y, 0.0f, 0.0f);
    glUniform4fv(sky_.uniform("uColor"), 1, glm::value_ptr(sky->material.color));
    glUniform1i(sky_.uniform("uHasTexture"), texture != 0);
    glUniform1i(sky_.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glViewport(0, 0, width, height);
    // The whole picture has to be painted, since later frames may copy any part of it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    // Stored after the picture is painted, so that the early return above stands for finished
    // content.
    skyDrawn_ = signature;
    return true;
}

// The sky lies at depth 1, the value the depth buffer was cleared to. With the GL_LEQUAL test it
// passes just where no opaque object wrote a nearer depth, so it has to come after them. It relies
// on the depth function set in drawScene.
void GlRenderer::drawSky() {
    skyCopy_.use();
    glUniform1i(skyCopy_.uniform("uSky"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, skyTexture_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // skyCopy_ was put to use behind drawInstances' back, so the remembered program is forgotten.
    bound_ = nullptr;
}

// Draws `count` instances from the shared buffer, beginning at index `first`. A depth-only pass
// overrides the program choice; otherwise tiles have their own program, and other meshes take lit_
// or, without a texture, plain_.
void GlRenderer::drawInstances(GpuMesh& m, GLuint texture, bool unlit, bool tile, std::size_t first,
                               GLsizei count) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // OpenGL ES 3.0 has no draw call with a base instance, so the start is put into the attribute
    // pointers: instance 5 begins at 5 * sizeof(Instance) bytes.
    const std::size_t base = first * sizeof(Instance);
    // A mat4 takes four attribute slots, one for each column: 4 to 7.
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + col * sizeof(Vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(
            9 + k, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(Instance, occluders) + k * sizeof(Vec4)));
    glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, picture)));
    GlShader& program = depthOnly_ ? depth_ : tile ? tile_ : texture ? lit_ : plain_;
    if (bound_ != &program) {
        program.use();
        bound_ = &program;
    }
    if (m.cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    // Depths need neither light nor picture, so the rest of the uniforms and the texture are
    // skipped. The instances are not counted either, as the shading pass counts them.
    if (depthOnly_) {
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats_.drawCalls;
        return;
    }
    if (tile) glUniform3fv(program.uniform("uHalfSize"), 1, glm::value_ptr(m.half));
    glUniform1i(program.uniform("uUnlit"), unlit);
    glActiveTexture(GL_TEXTURE0);
    // Tile pictures are layers of one array texture, which has a binding point of its own.
    glBindTexture(tile ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D, texture);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats_.drawCalls;
    stats_.instances += count;
}

// Returns the label's glyph quads on the GPU, laying the text out again when something in its key
// changed. It needs an open atlas. drawScene may call it twice in a frame, once for the bounds and
// once through drawLabel; the second call normally finds the mesh ready.
GlRenderer::LabelMesh& GlRenderer::labelMesh(const TextLabel& label) {
    LabelMesh& m = labels_[&label];
    // Marks the label as alive this frame; the last loop of drawScene deletes the meshes that were
    // not marked.
    m.seen = true;
    const std::uint64_t id = label.gameObject().id();
    // The map is keyed by address, and a new label can be given the address of a deleted one. The
    // object's id and the text itself are compared so that it does not inherit the old glyphs.
    if (m.vao && m.objectId == id && m.version == label.version() &&
        m.atlasGeneration == atlas_.generation() && m.text == label.text())
        return m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<void*>(2 * sizeof(float)));
        glBindVertexArray(0);
    }
    const TextLayout::Settings settings{.characterSize = label.fittedCharacterSize(),
                                        .align = label.align,
                                        .wrapWidth = label.layoutWrapWidth(),
                                        .bold = label.bold};
    unsigned generation = atlas_.generation();
    auto quads = TextLayout::layout(label.text(), settings, atlas_);
    // Laying out can change the atlas, and with it the places of glyphs that earlier quads already
    // point to. A second pass then reads the new places.
    if (atlas_.generation() != generation) quads = TextLayout::layout(label.text(), settings, atlas_);
    std::vector<float> vertices;
    // A quad is two triangles: 6 vertices of 4 floats, two for position and two for the atlas,
    // make 24.
    vertices.reserve(quads.size() * 24);
    for (const GlyphQuad& q : quads) {
        // The quad's lower edge takes uvMax.y and its upper edge uvMin.y, as the atlas rows run
        // downwards while local y runs up.
        const float corners[6][4] = {
            {q.min.x, q.min.y, q.uvMin.x, q.uvMax.y}, {q.max.x, q.min.y, q.uvMax.x, q.uvMax.y},
            {q.max.x, q.max.y, q.uvMax.x, q.uvMin.y}, {q.min.x, q.min.y, q.uvMin.x, q.uvMax.y},
            {q.max.x, q.max.y, q.uvMax.x, q.uvMin.y}, {q.min.x, q.max.y, q.uvMin.x, q.uvMin.y}};
        for (const auto& c : corners) vertices.insert(vertices.end(), c, c + 4);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    m.vertexCount = static_cast<GLsizei>(vertices.size() / 4);
    // The bounds of the glyph quads, from which drawScene works out the label's screen rectangle.
    // They stay at zero when nothing was laid out.
    m.lo = Vec2(0.0f), m.hi = Vec2(0.0f);
    for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
        const Vec2 p(vertices[i], vertices[i + 1]);
        m.lo = i == 0 ? p : glm::min(m.lo, p);
        m.hi = i == 0 ? p : glm::max(m.hi, p);
    }
    m.objectId = id;
    m.version = label.version();
    // Read after the layout, which may itself have raised the generation; the older number would
    // force a new layout next frame.
    m.atlasGeneration = atlas_.generation();
    m.text = label.text();
    return m;
}

// Skips what would show nothing; drawScene applies the same conditions before it records a label's
// rectangle. Blending and the depth test are set by the caller, which must also forget bound_
// afterwards, as text_ is put to use directly.
void GlRenderer::drawLabel(const TextLabel& label, const Mat4& viewProjection) {
    if (!atlasReady_ || label.text().empty() || label.color.a <= 0.0f) return;
    LabelMesh& m = labelMesh(label);
    if (m.vertexCount == 0) return;
    text_.use();
    const Mat4 mvp = viewProjection * label.transform().localToWorld();
    glUniformMatrix4fv(text_.uniform("uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform4fv(text_.uniform("uColor"), 1, glm::value_ptr(label.color));
    glUniform1i(text_.uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.texture());
    glDisable(GL_CULL_FACE);
    // Captions lie on their panels and buttons.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the text's depth towards the eye, so that it passes the depth test
    // against the surface it lies in. The matrix and the vertices stay as they are.
    glPolygonOffset(-1.0f, -2.0f);
    glBindVertexArray(m.vao);
    glDrawArrays(GL_TRIANGLES, 0, m.vertexCount);
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.drawCalls;
    ++stats_.labels;
}

// Redraws what changed since the last call and returns whether anything was drawn. With
// windowKeeps_ it draws straight into the window, which holds the previous frame; otherwise the
// cache holds it and is copied to the window afterwards.
bool GlRenderer::drawChanged(const RenderWorld& world, Vec2 viewport, bool whole) {
    const int width = static_cast<int>(viewport.x), height = static_cast<int>(viewport.y);
    if (windowKeeps_) {
        // After a change of size the old pixels no longer fit the new window.
        if (width != windowWidth_ || height != windowHeight_) whole = true;
        windowWidth_ = width, windowHeight_ = height;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        // A cache just made holds no earlier frame to build on. Making it leaves the window bound,
        // so bind has to come after.
        if (cache_.resize(width, height)) whole = true;
        cache_.bind();
    }
    Changes changes{.whole = whole};
    redrawn_ = {};
    drawScene(world, viewport, &changes);
    // With callerPresents_ the copy is left to the caller, through presentFrame.
    if (changes.drew && !windowKeeps_ && !callerPresents_) cache_.present();
    return changes.drew;
}

// With windowKeeps_ the frame was drawn into the window itself, so there is nothing to copy.
void GlRenderer::presentFrame() {
    if (!windowKeeps_) cache_.present();
}

void GlRenderer::presentFrame(const PixelRect& part) {
    if (!windowKeeps_) cache_.present(part);
}

// Binds whichever framebuffer holds the finished frame, by the same choice that drawChanged makes.
void GlRenderer::bindFrame() const {
    if (windowKeeps_)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    else
        cache_.bind();
}

namespace {

// Screen pixels an object of local half extents `half` covers, a little grown for smooth edges; the
// whole screen when part of it lies behind the eye.
PixelRect screenRect(const Mat4& mvp, Vec3 lo, Vec3 hi, Vec2 viewport) {
    // The bounds start inside out, so the first corner sets both.
    Vec2 a(1e30f), b(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose low or high for x, y and z: i = 5 is (hi.x, lo.y, hi.z).
        const Vec4 c = mvp * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
        // Dividing by a w near or below 0 would throw the corner to a meaningless place, so the
        // whole screen is taken instead.
        if (c.w <= 1e-4f) return {0, 0, static_cast<int>(viewport.x), static_cast<int>(viewport.y)};
        // From clip space to pixels: x 0 becomes 0.5, which on a viewport 1280 wide is pixel 640.
        const Vec2 p = (Vec2(c) / c.w * 0.5f + 0.5f) * viewport;
        a = glm::min(a, p), b = glm::max(b, p);
    }
    constexpr float kGrow = 3.0f;
    // Rounding goes outwards on both sides. The result may reach past the screen; changedRect
    // clips the union before it is used as a scissor.
    return {static_cast<int>(std::floor(a.x - kGrow)), static_cast<int>(std::floor(a.y - kGrow)),
            static_cast<int>(std::ceil(b.x + kGrow)), static_cast<int>(std::ceil(b.y + kGrow))};
}

} // namespace

// Compares what each object would draw with what it drew last time; what changed, where it was and
// where it is now, is redrawn. Anything that changes every pixel (camera, lights, sky, window) redraws all.
PixelRect GlRenderer::changedRect(Changes& changes, std::uint64_t global, Vec2 viewport) {
    const PixelRect all{0, 0, static_cast<int>(viewport.x), static_cast<int>(viewport.y)};
    // Entries stamped with this number were drawn this frame; the second loop finds the others by
    // their older stamp.
    ++drawnFrame_;
    PixelRect dirty;
    const bool whole = changes.whole || global != drawnGlobal_;
    drawnGlobal_ = global;
    for (const auto& [key, now] : frameDrawn_) {
        auto [it, added] = drawn_.try_emplace(key, now);
        Drawn& before = it->second;
        // Both rectangles are needed for an object that moved: the new one to draw it, the old one
        // to uncover what was behind it.
        if (added || before.signature != now.signature) {
            dirty.add(now.rect);
            if (!added) dirty.add(before.rect);
            before = now;
        }
        before.frame = drawnFrame_;
    }
    for (auto it = drawn_.begin(); it != drawn_.end();) {
        // The object was hidden, emptied or removed since the last frame, so the place it held is
        // redrawn and its entry dropped.
        if (it->second.frame != drawnFrame_) {
            dirty.add(it->second.rect);
            it = drawn_.erase(it);
        } else {
            ++it;
        }
    }
    frameDrawn_.clear();
    // The return waits until drawn_ is up to date. Leaving before the loops would make the next
    // frame compare with stale signatures.
    if (whole) return all;
    // Clipping can leave the rectangle empty when changes lie off the screen; drawScene then draws
    // nothing.
    dirty = dirty.clipped(all.x1, all.y1);
    // Past most of the screen, one scissor saves little.
    if (static_cast<long>(dirty.x1 - dirty.x0) * (dirty.y1 - dirty.y0) >
        static_cast<long>(all.x1) * all.y1 * 3 / 4)
        return all;
    return dirty;
}

// Draws the world into the framebuffer that is bound on entry. With `changes` the work is held to
// the changed rectangle, and the target must still hold the previous frame; without it the whole
// viewport is drawn and no signatures are compared.
void GlRenderer::drawScene(const RenderWorld& world, Vec2 viewport, Changes* changes) {
    stats_ = {};
    labelRects_.clear();
    resources_ = &world.resources();
    if (resources_->root() != resourceRoot_) {
        // Another asset folder: its pictures may differ under the same paths.
        textures_.clear();
        faces_.clear();
        resourceRoot_ = resources_->root();
    }
    // The atlas is tried once. If it does not open, atlasReady_ stays false and labels are
    // skipped.
    if (!atlasOpened_) {
        atlasReady_ = atlas_.open(*resources_);
        atlasOpened_ = true;
    }
    glViewport(0, 0, static_cast<GLsizei>(viewport.x), static_cast<GLsizei>(viewport.y));
    const Camera* camera = world.mainCamera();
    const Vec4 clear = camera ? camera->clearColor : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // The sky covers every pixel no opaque object does: no colour to clear.
    bool sky = false;
    // `sky` is captured by reference, so the clear below sees the value that updateSky sets later.
    auto clearFrame = [&] {
        // glClear leaves the depth buffer alone while depth writes are off.
        glDepthMask(GL_TRUE);
        if (sky) {
            glClear(GL_DEPTH_BUFFER_BIT);
            return;
        }
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    if (!camera) {
        glDisable(GL_SCISSOR_TEST);
        clearFrame();
        if (changes) {
            changes->drew = true;
            redrawn_ = {0, 0, static_cast<int>(viewport.x), static_cast<int>(viewport.y)};
            // Forgetting the signatures makes the next frame with a camera count its objects as
            // new.
            drawn_.clear();
            drawnGlobal_ = 0;
        }
        return;
    }

    const Mat4 view = camera->viewMatrix();
    const Mat4 projection = camera->projectionMatrix();
    const Mat4 viewProjection = projection * view;
    const Vec3 eye = camera->transform().position();
    // Camera space is left-handed (z forward), so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Equality has to pass: tiles are shaded at the very depths the depth pass wrote, and the sky
    // lies exactly at the cleared depth.
    glDepthFunc(GL_LEQUAL);

    // Sort the frame's objects into opaque batches and single blended draws.
    struct Batch {
        GpuMesh* mesh;
        GLuint texture;
        bool unlit, tile;
        float nearest;
        std::vector<std::pair<float, std::size_t>> members; // depth, index into instances_
    };
    std::vector<Batch> batches;
    std::map<std::tuple<GpuMesh*, GLuint, bool>, std::size_t> batchIndex;
    std::vector<Blended> blended;
    // What is left from the last frame includes the copies that were laid out for drawing, so the
    // list starts empty.
    instances_.clear();
    std::vector<TileShading::Tile> tiles;
    std::vector<std::size_t> tileInstances;
    int sequence = 0;
    // Tile pictures first: the array they go into is made anew when it grows.
    std::vector<std::string> tilePictures;
    for (const MeshRenderer* r : world.meshRenderers())
        if (r->mesh == MeshKind::Tile && visible(*r) && r->material.color.a > 0.0f)
            tilePictures.push_back(r->material.texture);
    faces_.prepare(*resources_, tilePictures);
    for (const MeshRenderer* r : world.meshRenderers()) {
        if (r->mesh == MeshKind::Sky || !visible(*r)) continue;
        const Material& mat = r->material;
        if (mat.color.a <= 0.0f) continue;
        const bool tile = r->mesh == MeshKind::Tile;
        const GLuint texture = tile ? faces_.texture() : textures_.get(*resources_, mat.texture);
        // Any of the three puts the mesh into the blended list, which is sorted and does not write
        // depth. The rest can be batched.
        const bool blends = r->overlay || mat.transparent || mat.color.a < 1.0f;
        // A blended picture with a clear middle (a frame around a tile) is drawn as a frame: its middle
        // would change no pixel.
        GpuMesh& m = mesh(r->mesh, r->size,
                          blends && texture && r->mesh == MeshKind::Quad ? textures_.clearMiddle(mat.texture)
                                                                         : Vec4(0.0f));
        const Mat4& model = r->transform().localToWorld();
        // View space has z forward, so a greater depth is farther from the eye.
        const float depth = (view * model[3]).z;
        // Measured at the root of the object's tree, so that everything in one tree shares the
        // value and sorts together.
        const float groupDepth = (view * Vec4(rootOf(r->gameObject()).transform().position(), 1.0f)).z;
        const std::size_t index = instances_.size();
        instances_.push_back(
            {model,
             mat.color,
             {Vec4(TileShading::kNone), Vec4(TileShading::kNone), Vec4(TileShading::kNone),
              Vec4(TileShading::kNone)},
             Vec4(tile ? static_cast<float>(faces_.layer(mat.texture)) : 0.0f, 0.0f, 0.0f, 0.0f)});
        // owners_ runs parallel to instances_: entry i tells what instance i is drawn with. The
        // flags pack unlit, transparent and overlay into bits 0 to 2 and the order above them, so
        // unlit, overlay and order 2 give 1 + 4 + 16 = 21. They are hashed, so a change of order
        // alone causes a redraw.
        owners_.push_back(
            {r, &m, texture,
             (mat.unlit ? 1 : 0) | (mat.transparent ? 2 : 0) | (r->overlay ? 4 : 0) | (r->order << 3)});
        if (tile) {
            const GameObject* board = r->gameObject().parent();
            tiles.push_back({model, r->size, reinterpret_cast<std::uintptr_t>(board),
                             board ? board->transform().localToWorld() : Mat4(1.0f)});
            // Remembers which instance a tile belongs to, since `tiles` skips the other meshes.
            tileInstances.push_back(index);
        }
        if (blends) {
            // `sequence` keeps the order of listing for entries that tie in everything else.
            blended.push_back({r->overlay, r->order, depth, groupDepth, sequence++, &m, texture, mat.unlit,
                               tile, index, nullptr});
            continue;
        }
        // Objects that share mesh, texture and shading become one instanced draw.
        const auto key = std::make_tuple(&m, texture, mat.unlit);
        auto [it, added] = batchIndex.try_emplace(key, batches.size());
        if (added) batches.push_back({&m, texture, mat.unlit, tile, depth, {}});
        Batch& b = batches[it->second];
        b.members.emplace_back(depth, index);
        b.nearest = std::min(b.nearest, depth);
    }
    for (const TextLabel* label : world.labels()) {
        if (!visible(*label)) continue;
        // The label's mesh is built already here, because its bounds decide the rectangle that has
        // to be redrawn.
        if (changes && atlasReady_ && !label->text().empty() && label->color.a > 0.0f) {
            const LabelMesh& m = labelMesh(*label);
            std::uint64_t h = hashIn(kHashStart, label->transform().localToWorld());
            h = hashIn(h, label->color);
            h = hashIn(h, label->overlay);
            // Version, atlas generation and text stand for the glyphs themselves, so the vertices
            // need no hashing.
            h = hashIn(h, m.version);
            h = hashIn(h, m.atlasGeneration);
            h = hashIn(h, m.text.data(), m.text.size());
            const PixelRect rect = screenRect(viewProjection * label->transform().localToWorld(),
                                              Vec3(m.lo, 0.0f), Vec3(m.hi, 0.0f), viewport);
            // Labels are recorded before the meshes, and the loop that fills instanceRects_ counts
            // on that order.
            frameDrawn_.emplace_back(label, Drawn{h, rect, 0});
            labelRects_[label] = rect;
        }
        const float depth = (view * label->transform().localToWorld()[3]).z;
        const float groupDepth = (view * Vec4(rootOf(label->gameObject()).transform().position(), 1.0f)).z;
        blended.push_back({label->overlay, labelOrder(*label), depth, groupDepth, sequence++, nullptr, 0,
                           true, false, 0, label});
    }

    // The results are read in the order of `tiles`. They go into the instances before the hashing
    // below, so a tile whose shadow or fade changed because of a neighbour is redrawn too.
    const auto& shades = tileShading_.shade(tiles, eye);
    for (std::size_t i = 0; i < shades.size(); ++i) {
        Instance& instance = instances_[tileInstances[i]];
        const auto& t = shades[i].top;
        const auto& b = shades[i].bottom;
        instance.occluders[0] = Vec4(t[0], t[1]);
        instance.occluders[1] = Vec4(t[2], t[3]);
        instance.occluders[2] = Vec4(b[0], b[1]);
        instance.occluders[3] = Vec4(b[2], b[3]);
        // With three layers below it counts 1 - 0.07 * 3 = 0.79. Alpha is left alone, as fading it
        // would change how a blended tile blends.
        const float fade = std::max(kLayerFadeFloor, 1.0f - kLayerFade * shades[i].layersBelow);
        instance.color = Vec4(Vec3(instance.color) * fade, instance.color.a);
    }

    // Done before the clear, which asks whether there is a sky, and before the scissor is switched
    // on, which this call switches off.
    sky = updateSky(world, viewport);

    // Objects wholly outside the redrawn rectangle are not drawn at all.
    std::optional<PixelRect> scissor;
    // The edges are half-open, so a rectangle that merely touches the scissor is outside. Without
    // a scissor nothing is.
    auto outside = [&](const PixelRect& r) {
        return scissor &&
               (r.x1 <= scissor->x0 || r.x0 >= scissor->x1 || r.y1 <= scissor->y0 || r.y0 >= scissor->y1);
    };
    if (changes) {
        for (std::size_t i = 0; i < instances_.size(); ++i) {
            const Instance& instance = instances_[i];
            const Owner& owner = owners_[i];
            // The instance holds matrix, colour, occluders and picture layer; texture, mesh and
            // flags complete what decides the object's pixels.
            std::uint64_t h = hashIn(kHashStart, instance);
            h = hashIn(h, owner.texture);
            h = hashIn(h, owner.mesh);
            h = hashIn(h, owner.flags);
            frameDrawn_.emplace_back(owner.renderer,
                                     Drawn{h,
                                           screenRect(viewProjection * instance.model, -owner.mesh->half,
                                                      owner.mesh->half, viewport),
                                           0});
        }
        instanceRects_.clear();
        // The instances were appended last, so they fill the end of frameDrawn_: with 3 labels and
        // 10 instances the loop runs from 3 to 12. They are copied because changedRect empties the
        // list.
        for (std::size_t i = frameDrawn_.size() - instances_.size(); i < frameDrawn_.size(); ++i)
            instanceRects_.push_back(frameDrawn_[i].second.rect);
        // What goes in here can change pixels anywhere, so a difference redraws the whole screen
        // and not a rectangle.
        std::uint64_t global = hashIn(kHashStart, viewProjection);
        global = hashIn(global, viewport);
        global = hashIn(global, clear);
        global = hashIn(global, lightsSignature(world));
        global = hashIn(global, skySignature(world));
        const PixelRect rect = changedRect(*changes, global, viewport);
        // Nothing changed: the target keeps its picture, so it must not be cleared. owners_ is
        // emptied on this way out as well, to stay parallel to instances_ next frame.
        if (rect.empty()) {
            owners_.clear();
            return;
        }
        changes->drew = true;
        redrawn_ = rect;
        scissor = rect;
        glEnable(GL_SCISSOR_TEST);
        // The scissor also limits the clear below, so pixels outside the rectangle survive from
        // the last frame.
        glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
        stats_.redrawnPixels = static_cast<long>(rect.x1 - rect.x0) * (rect.y1 - rect.y0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    owners_.clear();
    clearFrame();
    // Where the frame is single-sampled, the sky's picture is copied in under everything first:
    // moving memory costs a software renderer far less than shading the pixels the tiles leave.
    bool skyCopied = false;
    if (sky && !skyDrawnBehind_) {
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        // The window's samples stay what the context was made with; asking a browser waits for its
        // GPU process every time.
        GLint samples = target == 0 ? windowSamples_ : -1;
        // The count belongs to the bound draw framebuffer, so the remembered value is used for the
        // window alone and another target is asked each time.
        if (samples < 0) glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
        if (target == 0) windowSamples_ = samples;
        if (samples == 0) {
            const PixelRect r =
                scissor ? *scissor
                        : PixelRect{0, 0, static_cast<int>(viewport.x), static_cast<int>(viewport.y)};
            glBindFramebuffer(GL_READ_FRAMEBUFFER, skyFramebuffer_);
            // Source and destination are the same rectangle, as the kept sky has the viewport's
            // size.
            glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            // drawScene's own target becomes the read framebuffer again.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(target));
            skyCopied = true;
        }
    }

    // Opaque instances are laid out batch by batch, front to back, after the blended ones.
    std::sort(batches.begin(), batches.end(),
              [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    // For each batch, its first index in instances_ and its count, in the sorted order of
    // `batches`. A batch wholly outside the scissor keeps an entry with count 0, so the two lists
    // stay parallel.
    std::vector<std::pair<std::size_t, GLsizei>> batchRanges;
    for (Batch& b : batches) {
        // Front to back inside the batch too, so that nearer objects hide farther pixels before
        // they are shaded.
        std::sort(b.members.begin(), b.members.end());
        const std::size_t first = instances_.size();
        for (auto& [depth, index] : b.members)
            if (!outside(scissor ? instanceRects_[index] : PixelRect{}))
                instances_.push_back(instances_[index]);
        batchRanges.emplace_back(first, static_cast<GLsizei>(instances_.size() - first));
    }
    // Blended: the 3D ones back to front by object tree, within a tree by order; then overlays by
    // order. Sorting stacked quads of one tilted panel by their own centres would let the panel cover
    // its buttons.
    std::sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        // Overlays go last, over the 3D scene. Among 3D entries the greater depth comes first,
        // which is back to front.
        if (a.overlay != b.overlay) return !a.overlay;
        if (a.overlay && a.order != b.order) return a.order < b.order;
        if (a.groupDepth != b.groupDepth) return a.groupDepth > b.groupDepth;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    // Blended meshes in a row with the same mesh, picture and shading are one instanced draw: its
    // instances are drawn in their order, so every pixel blends as it would draw by draw. A label
    // stands alone.
    struct BlendedRun {
        const Blended* first;
        std::size_t instance; // of the run's first, in the laid-out instances
        GLsizei count;
    };
    std::vector<BlendedRun> blendedRuns;
    for (const Blended& b : blended) {
        // A label with nothing to draw has no recorded rectangle and gets an empty one at the
        // origin. That counts as outside, since the scissor begins at 0 or more.
        if (scissor && outside(b.label ? labelRects_[b.label] : instanceRects_[b.instance])) continue;
        if (b.label) {
            blendedRuns.push_back({&b, 0, 0});
            continue;
        }
        const Blended* last = blendedRuns.empty() ? nullptr : blendedRuns.back().first;
        // Only the latest run may grow, or the drawing order would change: two equal quads, a
        // label and a third such quad make three runs. Overlay is compared because the depth test
        // is switched once for a whole run.
        if (last && !last->label && last->mesh == b.mesh && last->texture == b.texture &&
            last->unlit == b.unlit && last->tile == b.tile && last->overlay == b.overlay) {
            ++blendedRuns.back().count;
        } else {
            blendedRuns.push_back({&b, instances_.size(), 1});
        }
        // Appended right after the run's earlier instances, which keeps its range unbroken.
        instances_.push_back(instances_[b.instance]);
    }
    // The buffers take turns, so that a frame is less likely to write into one the GPU is still
    // reading for the frame before.
    instanceTurn_ = (instanceTurn_ + 1) % kInstanceBuffers;
    instanceVbo_ = instanceVbos_[instanceTurn_];
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    std::size_t& capacity = instanceCapacity_[instanceTurn_];
    // Grows to at least twice the old size, so that a slowly growing scene does not reallocate
    // every frame: with room for 1000 bytes and 1200 needed it becomes 2000. Each buffer has a
    // capacity of its own.
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    // The whole list is sent, the originals included, so the indices in batchRanges and the runs
    // are also positions in the buffer.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    setLights(world, eye, viewProjection);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The tiles of many pictures overlap layer on layer: their depths first, so that the shading
    // below runs once a pixel.
    int tileBatches = 0;
    // Counts the tile batches that have something left to draw; a single one gains nothing from
    // the extra pass here.
    for (std::size_t i = 0; i < batches.size(); ++i)
        tileBatches += batches[i].tile && batchRanges[i].second > 0;
    // A small redraw shades few pixels: there the extra draws would cost more than they save.
    const long area = scissor ? static_cast<long>(scissor->x1 - scissor->x0) * (scissor->y1 - scissor->y0)
                              : static_cast<long>(viewport.x * viewport.y);
    // The area must be more than a quarter of the screen: on 1000 x 800 pixels, more than 200000.
    if (tileBatches > 1 && area * 4 > static_cast<long>(viewport.x * viewport.y)) {
        depthOnly_ = true;
        // Depth is written and colour is not, so the picture stays as it was until the shading
        // pass.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Depths know no pictures: the tile batches of one mesh lie one after another in the instance
        // buffer and go in one draw. A software renderer pays for every draw, whatever its pixels.
        GpuMesh* runMesh = nullptr;
        std::size_t runFirst = 0;
        GLsizei runCount = 0;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            if (!batches[i].tile || batchRanges[i].second <= 0) continue;
            // A batch joins the run if it begins where the run ends: a run from 40 with 10
            // instances takes a batch that starts at 50. Other meshes lying between two tile
            // batches break it.
            if (batches[i].mesh == runMesh &&
                batchRanges[i].first == runFirst + static_cast<std::size_t>(runCount)) {
                runCount += batchRanges[i].second;
                continue;
            }
            // The mesh changed or there was a gap, so what has been gathered is drawn before a new
            // run starts.
            if (runMesh) drawInstances(*runMesh, 0, true, true, runFirst, runCount);
            runMesh = batches[i].mesh;
            runFirst = batchRanges[i].first;
            runCount = batchRanges[i].second;
        }
        // The loop draws a run when the next one begins, so the last run is still waiting here.
        if (runMesh) drawInstances(*runMesh, 0, true, true, runFirst, runCount);
        // Both settings must be undone before shading, or the batches below would again write
        // depth alone.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        depthOnly_ = false;
    }
    for (std::size_t i = 0; i < batches.size(); ++i)
        if (batchRanges[i].second > 0)
            drawInstances(*batches[i].mesh, batches[i].texture, batches[i].unlit, batches[i].tile,
                          batchRanges[i].first, batchRanges[i].second);
    // If the sky was copied in under the scene, drawing it again would only cost time.
    if (sky && !skyCopied) drawSky();

    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1
    // * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are hidden by opaque ones but must not hide each other, since their order
    // comes from sorting.
    glDepthMask(GL_FALSE);
    for (const BlendedRun& run : blendedRuns) {
        const Blended& b = *run.first;
        // Overlays show through whatever stands before them in the scene.
        if (b.overlay)
            glDisable(GL_DEPTH_TEST);
        else
            glEnable(GL_DEPTH_TEST);
        if (b.label) {
            drawLabel(*b.label, viewProjection);
            // drawLabel put its own program to use, so the next mesh has to select one again.
            bound_ = nullptr;
            continue;
        }
        drawInstances(*b.mesh, b.texture, b.unlit, b.tile, run.instance, run.count);
    }
    glDisable(GL_BLEND);
    // Depth writes and the full screen are restored so that this state does not leak into whatever
    // is drawn next.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);

    // Forget the meshes of labels that are gone.
    for (auto it = labels_.begin(); it != labels_.end();) {
        // A label that was hidden or removed was not marked by labelMesh in this pass. Its GL
        // names are released here, as nothing else would do it before the renderer goes; a label
        // that shows again gets a new mesh.
        if (!it->second.seen) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            it = labels_.erase(it);
        } else {
            // Cleared for the next frame, in which labelMesh has to mark the label afresh.
            it->second.seen = false;
            ++it;
        }
    }
}

} // namespace scene
