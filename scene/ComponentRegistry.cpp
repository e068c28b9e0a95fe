/*
 * Registers the engine's own component types under the names scene files use, and builds a
 * component from such a name. The new component is not yet attached or configured.
 */
#include "scene/ComponentRegistry.h"

#include "scene/Animation.h"
#include "scene/AudioSource.h"
#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/Light.h"
#include "scene/MeshRenderer.h"
#include "scene/ScreenLayout.h"
#include "scene/TextLabel.h"

namespace scene {

ComponentRegistry::ComponentRegistry() {
    add<Camera>("Camera");
    add<BoxCollider>("BoxCollider");
    add<QuadCollider>("QuadCollider");
    add<MeshRenderer>("MeshRenderer");
    add<TextLabel>("TextLabel");
    add<Light>("Light");
    add<AudioSource>("AudioSource");
    add<Animation>("Animation");
    add<ScreenLayout>("ScreenLayout");
    add<ViewFit>("ViewFit");
}

// An unknown name gives nullptr, not an exception. Names are matched exactly, including case.
std::unique_ptr<Component> ComponentRegistry::create(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

} // namespace scene
