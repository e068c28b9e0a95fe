// The engine work under a board rebuild: template copies placed, parented and named, then destroyed.
#include "support/HeadlessGame.h"

#include "scene/Api.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void rebuildTiles(benchmark::State& state) {
    testing_support::HeadlessGame game;
    scene::Engine& engine = game.engine();
    auto& pyramid = engine.tree().createObject("pyramid");
    std::vector<const scene::Template*> faces;
    // The templates are fetched before the loop, so the timing covers copying them and not loading
    // them.
    for (int f = 1; f <= 38; ++f)
        faces.push_back(engine.loader().loadTemplate("blocks/" + std::to_string(f)));
    const int tiles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The last pass's tiles are found by tag, so the templates have to carry "block"; without
        // it tiles would pile up from pass to pass.
        for (auto* old : engine.tree().findAllWithTag("block")) engine.tree().destroy(old);
        for (int i = 0; i < tiles; ++i) {
            scene::GameObject* t = engine.loader().instantiate(
                *faces[static_cast<size_t>(i % 38)],
                {0.67f * static_cast<float>(i % 12), 0, 0.94f * static_cast<float>(i / 12)}, scene::Vec3(0));
            t->setParent(&pyramid, true);
            // Tile 13 stands in row 1, column 1 with face 14, and is named y_0_z_1_x_1_14_13.
            t->setName("y_0_z_" + std::to_string(i / 12) + "_x_" + std::to_string(i % 12) + "_" +
                       std::to_string(i % 38 + 1) + "_" + std::to_string(i));
        }
        engine.loop().frame(1.0f / 60.0f);
    }
    // Tiles per second, inverted, is seconds per tile: 144 tiles in 14.4 microseconds come to 100
    // nanoseconds each.
    state.counters["per_tile_ns"] =
        benchmark::Counter(static_cast<double>(tiles),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(rebuildTiles)->Name("scale/engine-rebuild")->Arg(144)->Arg(1440)->Unit(benchmark::kMicrosecond);

} // namespace
