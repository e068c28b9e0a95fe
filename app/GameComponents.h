#pragma once

namespace game {
class GameSession;
}
namespace scene {
class ComponentRegistry;
}

namespace app {

// Adds every game component type to an engine's registry (scene files name them); the components
// that need the session are built with `session`, which must outlive every scene loaded after.
void registerGameComponents(scene::ComponentRegistry& registry, game::GameSession& session);

} // namespace app
