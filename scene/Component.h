#pragma once
// A component: set-up once before its first per-frame step, then one per-frame step each frame while
// its object is active. Components never run loops of their own.
//
// A component's context is explicit: its object, the object's engine, and through them the scene
// and the services. The calls below are the ones components make all the time (find an object,
// copy a template, read the input, the time, the preferences...); anything else is on engine().
#include "scene/Math.h"
#include "scene/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace scene {

class Audio;
class Camera;
class ComponentConfig;
class Device;
class Engine;
class GameObject;
class Input;
class Preferences;
class Random;
class Resources;
class SceneTree;
class Template;
class Transform;

class Component {
public:
    virtual ~Component() = default;

    virtual void setup() {}
    virtual void update() {}
    // Reads the fields a scene or template file gives; unknown fields are reported by the loader.
    virtual void configure(ComponentConfig&) {}
    // Engine parts (renderers, colliders...) copy themselves for template instances; game
    // components return nullptr and are configured afresh from the file instead.
    virtual Component* clone() const { return nullptr; }
    // Called when the owner object is destroyed or the component removed.
    virtual void onDestroy() {}
    // Engine parts put themselves on the engine's lists of what it draws, picks and animates.
    virtual void enlist(Engine&) {}
    // Engine parts have no per-frame step; the frame loop skips them.
    virtual bool hasFrameStep() const { return true; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const { return *engine_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isSetUp() const { return setUp_; }
    // Removed, or on an object being destroyed; still reachable until the end of the frame.
    bool dying() const { return dying_; }

    // Starts a timed routine owned by this component; it runs to its first wait at once.
    void startRoutine(Routine routine);

    // --- the scene ----------------------------------------------------------------------------------
    SceneTree& scene() const;
    // First live, active object with the name.
    GameObject* find(std::string_view name) const;
    // The active object with the name; nullptr and a log line naming the screen when there is none.
    GameObject* findOrLog(const char* name, const char* screen) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    const Template* loadTemplate(std::string_view path) const;
    GameObject* instantiate(const Template& tmpl, Vec3 position, Vec3 eulerDegrees) const;
    GameObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation) const;
    // At the end of the frame (or `delay` seconds later), with the subtree.
    void destroy(GameObject* object, float delay = 0.0f) const;
    void destroy(Component* component) const;
    void loadScene(std::string name) const;
    Camera* mainCamera() const;

    // --- the services -------------------------------------------------------------------------------
    Input& input() const;
    Preferences& prefs() const;
    Device& device() const;
    Resources& resources() const;
    Audio& audio() const;
    Random& random() const;
    int randomRange(int minInclusive, int maxExclusive) const;
    float deltaTime() const;
    double timeSinceLevelLoad() const;
    // See FrameLoop::wakeAt.
    void wakeAt(double sceneTime) const;
    void quit() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class FrameLoop;
    friend class RoutineScheduler;
    friend class SceneTree;
    GameObject* owner_ = nullptr;
    Engine* engine_ = nullptr; // the owner's, kept at hand: every context call goes through it
    bool enabled_ = true;
    bool setUp_ = false;
    bool dying_ = false;
    bool destroyed_ = false; // onDestroy has been called
    unsigned long long attachedFrame_ = 0;
};

// Puts an engine part on its engine list; parts with no list (sounds) do nothing.
class Light;
class MeshRenderer;
class TextLabel;
class Animation;
class AudioSource;
void enlistPart(Engine& engine, Camera& c);
void enlistPart(Engine& engine, Light& c);
void enlistPart(Engine& engine, MeshRenderer& c);
void enlistPart(Engine& engine, TextLabel& c);
void enlistPart(Engine& engine, Animation& c);
inline void enlistPart(Engine&, AudioSource&) {}

// Helper for engine parts that copy by value.
template <class T> class CloneableComponent : public Component {
public:
    Component* clone() const override {
        auto* copy = new T(static_cast<const T&>(*this));
        return copy;
    }
    bool hasFrameStep() const override { return false; }
    void enlist(Engine& engine) override;
};

template <class T> void CloneableComponent<T>::enlist(Engine& engine) {
    enlistPart(engine, static_cast<T&>(*this));
}

// Null-safe steps the screens take on the objects their scene gives them.
void playAnimation(GameObject* object, const char* clip);
void setShown(GameObject* object, bool shown);

} // namespace scene
