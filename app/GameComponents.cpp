#include "app/GameComponents.h"

#include "scene/ComponentRegistry.h"

namespace app {

void registerGameComponents() {
    [[maybe_unused]] auto& registry = scene::ComponentRegistry::instance();
    // Each screen's components are added here as they are built.
}

} // namespace app
