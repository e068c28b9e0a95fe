#include "scene/Component.h"

#include "scene/Engine.h"
#include "scene/GameObject.h"

namespace scene {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
void Component::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }

} // namespace scene
