/*
 * Forwards a component's everyday calls to the part of the engine that does the work: the tree for
 * finding and destroying, the loader for templates and scenes, the loop for time, and the
 * services. The calls go through owner_ or engine_, which are null in a newly built component, so
 * none of them may be used in a constructor, only once the component is attached. Nothing is
 * cached here, so a lookup by name or tag is made afresh on every call.
 */
#include "scene/Component.h"

#include "scene/Animation.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"
#include "scene/Report.h"

namespace scene {

Transform& Component::transform() const {
    return owner_->transform();
}
// Passes this component along as the owner and gives the routine up to the scheduler.
void Component::startRoutine(Routine routine) {
    engine().routines().start(*this, std::move(routine));
}

SceneTree& Component::scene() const {
    return engine().tree();
}
GameObject* Component::find(std::string_view name) const {
    return engine().tree().find(name);
}

// Still returns nullptr after logging, so the caller has to cope with a missing object. Both texts
// must be non-null, as they are made into strings here.
GameObject* Component::findOrLog(const char* name, const char* screen) const {
    GameObject* o = find(name);
    presentOrLog(o, std::string(screen) + ": no scene object named " + name);
    return o;
}

GameObject* Component::findWithTag(std::string_view tag) const {
    return engine().tree().findWithTag(tag);
}
std::vector<GameObject*> Component::findAllWithTag(std::string_view tag) const {
    return engine().tree().findAllWithTag(tag);
}
// The result can be null (ComponentConfig::tmpl tests for it), while instantiate takes a
// reference: check before dereferencing.
const Template* Component::loadTemplate(std::string_view path) const {
    return engine().loader().loadTemplate(path);
}
GameObject* Component::instantiate(const Template& tmpl, Vec3 position, Vec3 eulerDegrees) const {
    return engine().loader().instantiate(tmpl, position, eulerDegrees);
}
GameObject* Component::instantiate(const Template& tmpl, Vec3 position, Quat rotation) const {
    return engine().loader().instantiate(tmpl, position, rotation);
}
void Component::destroy(GameObject* object, float delay) const {
    engine().tree().destroy(object, delay);
}
void Component::destroy(Component* component) const {
    engine().tree().destroy(component);
}
void Component::loadScene(std::string name) const {
    engine().loader().loadScene(std::move(name));
}
Camera* Component::mainCamera() const {
    return engine().world().mainCamera();
}

Input& Component::input() const {
    return engine().input();
}
Preferences& Component::prefs() const {
    return engine().prefs();
}
Device& Component::device() const {
    return engine().device();
}
Resources& Component::resources() const {
    return engine().resources();
}
Audio& Component::audio() const {
    return engine().audio();
}
Random& Component::random() const {
    return engine().random();
}
int Component::randomRange(int minInclusive, int maxExclusive) const {
    return engine().random().range(minInclusive, maxExclusive);
}
float Component::deltaTime() const {
    return engine().loop().deltaTime();
}
double Component::timeSinceLevelLoad() const {
    return engine().loop().timeSinceLevelLoad();
}
void Component::wakeAt(double sceneTime) const {
    engine().loop().wakeAt(sceneTime);
}
void Component::quit() const {
    engine().loop().quit();
}

// Does nothing when the object is null or carries no Animation, so a scene may leave either out.
void playAnimation(GameObject* object, const char* clip) {
    if (auto* animation = object ? object->getComponent<Animation>() : nullptr) animation->play(clip);
}

void setShown(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

} // namespace scene
