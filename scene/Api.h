#pragma once
// The engine as the game code sees it: short calls on the engine of this process.
#include "scene/Animation.h"
#include "scene/AudioSource.h"
#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/Component.h"
#include "scene/ComponentConfig.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"
#include "scene/Light.h"
#include "scene/Log.h"
#include "scene/MeshRenderer.h"
#include "scene/Random.h"
#include "scene/Template.h"
#include "scene/TextLabel.h"

namespace scene {

inline Engine& engine() { return Engine::current(); }
inline GameObject* find(std::string_view name) { return engine().find(name); }
inline std::vector<GameObject*> findAllWithTag(std::string_view tag) { return engine().findAllWithTag(tag); }
inline const Template* loadTemplate(std::string_view path) { return engine().loadTemplate(path); }
inline GameObject* instantiate(const Template& t, Vec3 position, Vec3 eulerDegrees) {
    return engine().instantiate(t, position, eulerDegrees);
}
inline GameObject* instantiate(const Template& t, Vec3 position, Quat rotation) {
    return engine().instantiate(t, position, rotation);
}
inline void destroy(GameObject* object, float delay = 0.0f) { engine().destroy(object, delay); }
inline void destroy(Component* component) { engine().destroy(component); }
inline void loadScene(std::string name) { engine().loadScene(std::move(name)); }
inline Camera* mainCamera() { return engine().mainCamera(); }
inline Input& input() { return engine().input(); }
inline Preferences& prefs() { return engine().prefs(); }
inline Device& device() { return engine().device(); }
inline Resources& resources() { return engine().resources(); }
inline float deltaTime() { return engine().deltaTime(); }

// Null-safe steps the screens take on the objects their scene gives them.
inline void playAnimation(GameObject* object, const char* clip) {
    if (auto* animation = object ? object->getComponent<Animation>() : nullptr) animation->play(clip);
}
inline void setShown(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}
// The active object with the name; nullptr and a log line naming the screen when there is none.
inline GameObject* findOrLog(const char* name, const char* screen) {
    GameObject* o = find(name);
    if (!o) log(std::string(screen) + ": no scene object named " + name);
    return o;
}
inline double timeSinceLevelLoad() { return engine().timeSinceLevelLoad(); }

} // namespace scene
