#pragma once
// A component: set-up once before its first per-frame step, then one per-frame step each frame while
// its object is active. Components never run loops of their own.
#include "scene/Routine.h"

#include <string>

namespace scene {

class GameObject;
class Engine;
class ComponentConfig;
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
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isSetUp() const { return setUp_; }

    // Starts a timed routine owned by this component; it runs to its first wait at once.
    void startRoutine(Routine routine);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool setUp_ = false;
    bool dying_ = false;
    bool destroyed_ = false; // onDestroy has been called
    unsigned long long attachedFrame_ = 0;
};

class Camera;
class Light;
class MeshRenderer;
class TextLabel;
class Animation;
class AudioSource;
// Puts an engine part on its engine list; parts with no list (sounds) do nothing.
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

template <class T> void CloneableComponent<T>::enlist(Engine& engine) { enlistPart(engine, static_cast<T&>(*this)); }

} // namespace scene
