#pragma once
// The frame loop: the order of one frame, the pacing of frames by the platform's clock, and the
// idle wait between them.
//
// Order of one frame(dt):
//   1. set-up of every component not yet set up (scene start, objects created or components attached
//      during the previous frame), in attach order;
//   2. per-frame steps of every enabled component on an active object, in attach order;
//   3. animations advance (a clip played this frame starts moving next frame);
//   4. timed routines whose wait has passed resume;
//   5. set-up of components attached by steps 2 to 4 (a dialog made this frame is drawn set up);
//   6. destruction due this frame, then a requested scene load;
//   7. the platform draws, unless a scene was built since the last frame: a fresh scene is first
//      drawn after its set-ups and first per-frame steps.
// Time since the scene was loaded counts the frames' dt from the first frame of the scene on.
//
// run() and step() pace frames by the platform's clock. After a step that changed nothing visible,
// while no animation plays and no finger or key is down, the loop waits for input until the next
// thing due: a routine's or a delayed destroy's time, a component's wakeAt, or at most
// kMaxIdleWait. The wait counts as frames in which nothing happened: the scene's time moves on by
// it, and the step that ends it is one frame long.
#include "scene/FrameTime.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace scene {

class Animation;
class Component;
class Engine;
class GameObject;

class FrameLoop {
public:
    explicit FrameLoop(Engine& engine) : engine_(engine) {}
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void frame(float dt);
    // Runs frames from the platform's input and clock until quit (the desktop game).
    void run();
    // One frame of run(): the browser's loop calls it from its frame callbacks. False once the loop is to end.
    bool step();

    const FrameTime& time() const { return time_; }
    float deltaTime() const { return time_.dt; }
    double timeSinceLevelLoad() const { return time_.sceneTime; }
    unsigned long long frameCount() const { return time_.frameCount; }
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // A component's word that something it shows changes at this scene time though nothing moves (a
    // clock's next second): an idle loop steps by then. Asked anew in every frame; the earliest wins.
    void wakeAt(double sceneTime) { wakeAt_ = std::min(wakeAt_, sceneTime); }
    // The longest an idle loop waits without a step, for anything that looks at time without asking.
    static constexpr double kMaxIdleWait = 0.25;
    bool anyAnimationPlaying(const GameObject& object) const;

    // --- for the other engine parts ------------------------------------------------------------------
    bool inFrame() const { return inFrame_; }
    void startScene() { time_.sceneTime = 0.0; }
    // A component joining the scene: set up at the next pass, stepped each frame if it has a step.
    void adopt(Component& component);
    void enlist(Animation& animation) { animations_.push_back(&animation); }
    void dropDead();
    void clear();

private:
    void runSetups();
    void runUpdates();
    void runAnimations();
    bool advances(const Animation& a) const;
    void applyDestroys();
    // Seconds of scene time from this frame to the next thing due; nothing while the loop must keep
    // stepping (input held, a scene to load).
    std::optional<double> idleWait() const;

    Engine& engine_;
    FrameTime time_;
    std::vector<Component*> components_; // those with a per-frame step, in attach order
    std::vector<Component*> pendingSetup_;
    std::vector<Animation*> animations_;
    bool quit_ = false;
    bool inFrame_ = false;
    bool stepping_ = false;
    double lastStep_ = 0.0;
    double wakeAt_ = std::numeric_limits<double>::infinity();
    double waited_ = 0.0;            // the time from the last step's start to the next one, when it waited
    float frameStep_ = 1.0f / 60.0f; // dt of the last step that did not end a wait
    unsigned long long renderedVersion_ = 0;
};

} // namespace scene
