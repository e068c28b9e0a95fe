// The yardstick for the game's renderer: the simplest correct GLES 3 renderer drawing the same 144
// lit boxes as frame/render*, under the same camera. One vertex buffer of boxes in world space, one
// shader (ambient plus one directional light), depth test, no blending, no textures.
#include "scene/sdl/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
out vec3 vNormal;
void main() {
    vNormal = aNormal;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uToLight;
in vec3 vNormal;
out vec4 fragColor;
void main() {
    float d = max(dot(normalize(vNormal), uToLight), 0.0);
    fragColor = vec4(vec3(0.97, 0.94, 0.88) * (0.3 + 0.7 * d), 1.0);
}
)";

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// Six faces of an axis-aligned box, two triangles each, position and normal per vertex.
void addBox(std::vector<float>& out, glm::vec3 centre, glm::vec3 half) {
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 corners[4];
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p = n * half;
                p[u] = (k == 1 || k == 2 ? 1.0f : -1.0f) * half[u];
                p[v] = (k >= 2 ? 1.0f : -1.0f) * half[v];
                corners[k] = centre + p;
            }
            for (int k : {0, 1, 2, 0, 2, 3}) {
                out.insert(out.end(), {corners[k].x, corners[k].y, corners[k].z, n.x, n.y, n.z});
            }
        }
}

void minimalFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const auto data = std::filesystem::temp_directory_path() / ("tessora-minimal-" + std::to_string(getpid()));
    std::string error;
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

    // The board of frame/render*: layers of 10x8, 8x6 and 4x4 tiles.
    std::vector<float> vertices;
    const glm::vec3 tile(0.669f, 0.306f, 0.937f);
    const int layers[3][2] = {{10, 8}, {8, 6}, {4, 4}};
    for (int y = 0; y < 3; ++y)
        for (int z = 0; z < layers[y][1]; ++z)
            for (int x = 0; x < layers[y][0]; ++x)
                addBox(vertices,
                       {tile.x * (static_cast<float>(x) - (layers[y][0] - 1) * 0.5f), tile.y * static_cast<float>(y),
                        tile.z * (static_cast<float>(z) - (layers[y][1] - 1) * 0.5f)},
                       tile * 0.5f);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    // The camera of frame/render*: above and behind the board, pitched down 68 degrees.
    const glm::vec3 eye(0.0f, 12.5f, -5.0f);
    const float pitch = glm::radians(68.0f);
    const glm::vec3 forward(0.0f, -std::sin(pitch), std::cos(pitch));
    const glm::mat4 view = glm::lookAtLH(eye, eye + forward, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(width) / height, 0.1f, 200.0f);
    const glm::mat4 viewProjection = projection * view;
    const glm::vec3 toLight = glm::normalize(glm::vec3(0.3f, 1.0f, -0.5f));

    auto draw = [&] {
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW); // left-handed camera space, as in the game's renderer
        glClearColor(0.1f, 0.2f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniform3fv(glGetUniformLocation(program, "uToLight"), 1, glm::value_ptr(toLight));
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 6));
        glFinish();
    };
    draw();
    for (auto _ : state)
        draw();
    state.counters["triangles"] = static_cast<double>(vertices.size() / 18);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    platform.reset();
    std::filesystem::remove_all(data);
}
BENCHMARK(minimalFrame)->Name("frame/minimal540")->Args({540, 960})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(minimalFrame)->Name("frame/minimal1080")->Args({1080, 1920})->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
