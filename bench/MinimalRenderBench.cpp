// The yardstick for the game's renderer: about the least a GLES 3 renderer can do to draw the 144
// tiles of frame/render* under the same camera: one box mesh, drawn instanced in one draw call, lit
// per vertex by ambient and one directional light, textured with one face picture, with the depth
// test, top layer first (nearest first, so the layers below mostly fail the depth test), no blending.
#include "scene/Resources.h"
#include "scene/gl/PngFile.h"
#include "scene/sdl/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A face turned straight to the light gets 0.3 + 0.7 = 1.0, and one turned away keeps the ambient
// 0.3. The normal is used as it comes, which holds only while the boxes are moved and not rotated
// or scaled.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aOffset;
uniform mat4 uViewProjection;
uniform vec3 uToLight;
out vec2 vUv;
out float vLight;
void main() {
    vUv = aUv;
    vLight = 0.3 + 0.7 * max(dot(aNormal, uToLight), 0.0);
    gl_Position = uViewProjection * vec4(aPosition + aOffset, 1.0);
}
)";

// The precision line is required: GLSL ES gives floats no default precision in a fragment shader.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in float vLight;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uTexture, vUv).rgb * vLight, 1.0);
}
)";

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// One box about the origin: four corners a face (position, normal, picture place), two triangles each.
void box(glm::vec3 half, std::vector<float>& vertices, std::vector<GLushort>& indices) {
    // Six faces of four corners make 24 vertices and 36 indices. Corners are not shared between
    // faces, because each face needs its own normal and picture places.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // A vertex is eight floats, so this is the number of the face's first corner: 8 for
            // the third face.
            const auto first = static_cast<GLushort>(vertices.size() / 8);
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p = n * half;
                // The corners go round the face: (-1,-1), (1,-1), (1,1), (-1,1). Adjacent numbers
                // are thus neighbours, and 0 to 2 is the diagonal both triangles share.
                const float a = k == 1 || k == 2 ? 1.0f : -1.0f, b = k >= 2 ? 1.0f : -1.0f;
                p[u] = a * half[u];
                p[v] = b * half[v];
                // The second picture coordinate is turned over: b = 1 gives 0 and b = -1 gives 1.
                vertices.insert(vertices.end(),
                                {p.x, p.y, p.z, n.x, n.y, n.z, 0.5f + 0.5f * a, 0.5f - 0.5f * b});
            }
            // Outward faces clockwise on screen, as the left-handed camera space of the game's renderer has them.
            const bool flip = sign < 0;
            // Both faces of an axis use the same u and v directions, so their corners run opposite
            // ways seen from outside. The negative face swaps two corners in each triangle, 0 2 1
            // and 0 3 2, or culling would drop it.
            for (int k : {0, flip ? 2 : 1, flip ? 1 : 2, 0, flip ? 3 : 2, flip ? 2 : 3})
                indices.push_back(static_cast<GLushort>(first + k));
        }
}

void minimalFrame(benchmark::State& state) {
    // Set before the platform is created, and with overwrite 0, so a driver already chosen in the
    // environment stays.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    // The process id keeps runs at the same time out of each other's folder.
    const auto data =
        std::filesystem::temp_directory_path() / ("tessora-minimal-" + std::to_string(getpid()));
    std::string error;
    // Vsync is off so that a frame's time is not rounded up to the display's rate. The GL calls
    // below need the context made here.
    auto platform = scene::SdlPlatform::create(data.string(), std::string("English"), error,
                                               {.width = width, .height = height, .vsync = false});
    if (!platform) {
        state.SkipWithError("no GL context");
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);

    // The board of frame/render*: layers of 10x8, 8x6 and 4x4 tiles, the top layer first.
    const glm::vec3 tile(0.669f, 0.306f, 0.937f);
    std::vector<float> vertices;
    std::vector<GLushort> indices;
    // Half the tile's size, since box reaches that far each way from the origin; neighbouring
    // tiles then just touch.
    box(tile * 0.5f, vertices, indices);
    std::vector<float> offsets;
    const int layers[3][2] = {{10, 8}, {8, 6}, {4, 4}};
    // Each layer is centred on the origin: in a row of ten, x runs from -4.5 to 4.5 tile widths.
    // The three layers give 80 + 48 + 16 = 144 offsets.
    for (int y = 2; y >= 0; --y)
        for (int z = 0; z < layers[y][1]; ++z)
            for (int x = 0; x < layers[y][0]; ++x)
                offsets.insert(offsets.end(), {tile.x * (static_cast<float>(x) - (layers[y][0] - 1) * 0.5f),
                                               tile.y * static_cast<float>(y),
                                               tile.z * (static_cast<float>(z) - (layers[y][1] - 1) * 0.5f)});
    const auto instances = static_cast<GLsizei>(offsets.size() / 3);
    GLuint vao = 0, buffers[3] = {};
    glGenVertexArrays(1, &vao);
    // Bound before the attributes and the index buffer are set up, because the vertex array
    // records both and draw binds nothing else for them.
    glBindVertexArray(vao);
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // 32 bytes a vertex: the position at byte 0, the normal at 12, the picture place at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(offsets.size() * sizeof(float)), offsets.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(3);
    // The attribute takes whichever array buffer is bound at this call, so the offsets' buffer has
    // to be bound first.
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // The offset moves on once per instance instead of once per vertex, which places a whole box
    // with each one.
    glVertexAttribDivisor(3, 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    // The 16-bit indices must match GL_UNSIGNED_SHORT in the draw call.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);

    // One face picture of the game, filtered as the game's renderer filters its pictures.
    const scene::Image face = scene::PngFile::read(scene::Resources::defaultRoot() + "/textures/faces/1.png");
    if (face.empty()) {
        state.SkipWithError("no face picture");
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, face.width, face.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 face.rgba.data());
    // Has to follow the upload: with a mipmapped filter and no smaller levels the texture would be
    // incomplete and sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // The camera of frame/render*: above and behind the board, pitched down 68 degrees.
    const glm::vec3 eye(0.0f, 12.5f, -5.0f);
    const float pitch = glm::radians(68.0f);
    // At 68 degrees this is about (0, -0.93, 0.37): mostly down, a little forward.
    const glm::vec3 forward(0.0f, -std::sin(pitch), std::cos(pitch));
    const glm::mat4 view = glm::lookAtLH(eye, eye + forward, glm::vec3(0.0f, 1.0f, 0.0f));
    // The NO form maps depth to -1 to 1, the clip range OpenGL ES uses.
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(width) / height, 0.1f, 200.0f);
    const glm::mat4 viewProjection = projection * view;
    // Unit length makes the shader's dot product a cosine; a top face gets about 0.86 of it, so a
    // light of about 0.9.
    const glm::vec3 toLight = glm::normalize(glm::vec3(0.3f, 1.0f, -0.5f));

    auto draw = [&] {
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW); // left-handed camera space, as in the game's renderer
        glClearColor(0.1f, 0.2f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Uniforms are written to the program in use, so this comes before them.
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniform3fv(glGetUniformLocation(program, "uToLight"), 1, glm::value_ptr(toLight));
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(vao);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                                nullptr, instances);
        // Waits until the drawing is done; without it the loop would time little more than handing
        // over the commands.
        glFinish();
    };
    // One frame outside the timing takes the costs of first use.
    draw();
    for (auto _ : state) draw();
    state.counters["draw_calls"] = 1;
    state.counters["tiles"] = instances;
    // The GL objects go while their context still exists, then the platform, and its data folder
    // last.
    glDeleteTextures(1, &texture);
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    platform.reset();
    std::filesystem::remove_all(data);
}
BENCHMARK(minimalFrame)
    ->Name("frame/minimal540")
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(minimalFrame)
    ->Name("frame/minimal1080")
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
