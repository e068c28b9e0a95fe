#pragma once

namespace app {

// Adds every game component type to the engine's registry (scene files name them).
void registerGameComponents();

} // namespace app
