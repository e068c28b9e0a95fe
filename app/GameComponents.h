#pragma once

namespace scene {
class ComponentRegistry;
}

namespace app {

// Adds every game component type to an engine's registry (scene files name them).
void registerGameComponents(scene::ComponentRegistry& registry);

} // namespace app
