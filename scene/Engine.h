#pragma once
// The engine: the owner of the parts a running game is made of, wired together, and of the
// services the platform and the asset folder give.
//
//   SceneTree         the objects, their indexes and look-ups, destroys deferred by handle
//   FrameLoop         the order of a frame, the pacing of steps and the idle wait (FrameLoop.h)
//   RoutineScheduler  the timed routines of components
//   SceneLoader       scenes and template copies built from files, landscape placements
//   RenderWorld       what the renderer reads: drawn parts, lights, cameras, colliders, the visual version
//   LayoutPass        screen-space placements fitted to the window's shape and safe area (ScreenLayout.h)
//
// Components reach all of it through their context (Component.h): their object, its engine and
// the services. Nothing in the engine is process-wide; a test builds as many engines as it likes,
// one after the other.
#include "scene/ComponentRegistry.h"
#include "scene/FrameLoop.h"
#include "scene/GameObject.h"
#include "scene/Input.h"
#include "scene/Platform.h"
#include "scene/Preferences.h"
#include "scene/Random.h"
#include "scene/RenderWorld.h"
#include "scene/Resources.h"
#include "scene/RoutineScheduler.h"
#include "scene/SceneLoader.h"
#include "scene/SceneTree.h"

#include <memory>
#include <string>

namespace scene {

class Animation;
class Component;
class FontMetrics;
class LayoutPass;

class Engine {
public:
    Engine(Platform& platform, std::string assetRoot = Resources::defaultRoot());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the parts ----------------------------------------------------------------------------------
    SceneTree& tree() { return tree_; }
    const SceneTree& tree() const { return tree_; }
    FrameLoop& loop() { return loop_; }
    const FrameLoop& loop() const { return loop_; }
    RoutineScheduler& routines() { return routines_; }
    SceneLoader& loader() { return loader_; }
    const SceneLoader& loader() const { return loader_; }
    RenderWorld& world() { return world_; }
    const RenderWorld& world() const { return world_; }
    // The component types scene files may name: the engine's own parts, and what the game adds.
    ComponentRegistry& registry() { return registry_; }

    // --- services ---------------------------------------------------------------------------------
    Input& input() { return input_; }
    Platform& platform() { return platform_; }
    Audio& audio() { return platform_.audio(); }
    Device& device() { return platform_.device(); }
    Preferences& prefs();
    Resources& resources() { return resources_; }
    const Resources& resources() const { return resources_; }
    Random& random() { return random_; }
    // The label font's widths, opened at the first use (TextLabel's fitting and bounds).
    FontMetrics& fonts();
    // The screen-space layouts of the scene (ScreenLayout.h).
    LayoutPass& layout() { return *layout_; }

    // A component joining the scene on an object: the frame loop and the render world take it in.
    void onAttached(GameObject& object, Component& component);
    void enlist(Animation& animation) { loop_.enlist(animation); }

private:
    Platform& platform_;
    Resources resources_;
    std::unique_ptr<Preferences> prefs_;
    Input input_;
    Random random_;
    std::unique_ptr<FontMetrics> fonts_;
    std::unique_ptr<LayoutPass> layout_;
    ComponentRegistry registry_;
    RenderWorld world_;
    FrameLoop loop_;
    RoutineScheduler routines_;
    SceneTree tree_;
    SceneLoader loader_;
};

} // namespace scene
