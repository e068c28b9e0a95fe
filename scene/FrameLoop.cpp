#include "scene/FrameLoop.h"

#include "scene/Animation.h"
#include "scene/Engine.h"
#include "scene/ScreenLayout.h"

namespace scene {

void FrameLoop::adopt(Component& component) {
    component.attachedFrame_ = time_.frameCount;
    if (component.hasFrameStep()) components_.push_back(&component);
    pendingSetup_.push_back(&component);
}

bool FrameLoop::anyAnimationPlaying(const GameObject& object) const {
    for (const auto& c : object.components())
        if (auto* a = dynamic_cast<const Animation*>(c.get()); a && a->isPlaying()) return true;
    return false;
}

void FrameLoop::runSetups() {
    // Set-ups may attach further components; they are set up in the same pass.
    std::vector<Component*> waiting;
    for (size_t i = 0; i < pendingSetup_.size(); ++i) {
        Component* c = pendingSetup_[i];
        if (c->dying_ || c->owner_->dying()) continue;
        if (!c->owner_->activeInHierarchy() || !c->enabled()) {
            waiting.push_back(c);
            continue;
        }
        c->setUp_ = true;
        c->setup();
    }
    pendingSetup_ = std::move(waiting);
}

void FrameLoop::runUpdates() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c->setUp_ || c->dying_ || !c->enabled()) continue;
        GameObject& o = *c->owner_;
        if (o.dying() || !o.activeInHierarchy()) continue;
        c->update();
    }
}

bool FrameLoop::advances(const Animation& a) const {
    if (!a.isPlaying() || a.dying_ || a.owner_->dying()) return false;
    const GameObject* parent = a.owner_->parent();
    return !parent || parent->activeInHierarchy();
}

void FrameLoop::runAnimations() {
    for (size_t i = 0; i < animations_.size(); ++i)
        if (advances(*animations_[i])) animations_[i]->advance(time_.dt);
}

void FrameLoop::applyDestroys() {
    std::vector<Component*> deadComponents;
    if (!engine_.tree().applyDestroys(deadComponents)) return;
    // One compaction pass per frame keeps mass removals (a board rebuild) linear. The lists let go of
    // the dead before the tree frees them.
    dropDead();
    engine_.world().dropDead();
    engine_.routines().dropDead();
    engine_.loader().dropDead();
    engine_.layout().dropDead();
    engine_.tree().sweep(deadComponents);
    engine_.world().touchVisuals();
}

void FrameLoop::dropDead() {
    const auto compact = [](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Component* c) { return c->dying_; }),
                   list.end());
    };
    compact(components_);
    compact(pendingSetup_);
    compact(animations_);
}

void FrameLoop::clear() {
    components_.clear();
    pendingSetup_.clear();
    animations_.clear();
}

void FrameLoop::frame(float dt) {
    inFrame_ = true;
    time_.dt = dt;
    wakeAt_ = std::numeric_limits<double>::infinity();
    time_.sceneTime += dt;
    ++time_.frameCount;
    engine_.input().applyQueuedPress();
    engine_.loader().updateLayout();
    engine_.layout().update();
    runSetups();
    runUpdates();
    runAnimations();
    engine_.routines().run();
    runSetups();
    applyDestroys();
    // Copies made in this frame (a dialog) stand where they belong before anything is drawn.
    engine_.layout().update();
    inFrame_ = false;
    engine_.loader().endFrame();
}

void FrameLoop::run() {
    while (step()) {
    }
}

bool FrameLoop::step() {
    if (quit_) return false;
    Platform& platform = engine_.platform();
    InputFrame& input = engine_.input().frame();
    if (!stepping_) {
        lastStep_ = platform.now();
        stepping_ = true;
    }
    input.clearEdges();
    if (!platform.pollInput(input) || input.quitRequested) return false;
    const double now = platform.now();
    // Long stalls (a dragged window, a debugger) must not make timers jump.
    constexpr double kMaxStep = 0.1;
    const double elapsed = std::max(now - lastStep_, 0.0);
    lastStep_ = now;
    float dt;
    if (waited_ > 0.0) {
        // Frames in which nothing happened: the scene's time passes, motion starts with a frame's step.
        const double passed = std::min(elapsed, waited_ + kMaxStep);
        dt = static_cast<float>(std::min(passed, static_cast<double>(frameStep_)));
        time_.sceneTime += passed - dt;
        waited_ = 0.0;
    } else {
        dt = static_cast<float>(std::min(elapsed, kMaxStep));
        if (dt > 0.0f) frameStep_ = dt;
    }
    frame(dt);
    if (!engine_.loader().sceneReady()) return !quit_;
    // A clip held still under a hidden parent moves nothing.
    const bool moving =
        std::any_of(animations_.begin(), animations_.end(), [this](auto* a) { return advances(*a); });
    RenderWorld& world = engine_.world();
    const bool changed = moving || world.visualVersion() != renderedVersion_;
    renderedVersion_ = world.visualVersion();
    platform.render(world, changed);
    if (changed || quit_) return !quit_;
    if (const auto due = idleWait()) {
        // Counted from this step's start, and a little past the time due so that the step lands on it.
        constexpr double kWakeMargin = 0.001;
        const double gap = *due + kWakeMargin;
        // At most the gap, should the platform's clock have stepped back.
        const double left = std::min(now + gap - platform.now(), gap);
        if (left > 0.0 && platform.waitForInput(left)) waited_ = gap;
    }
    return !quit_;
}

std::optional<double> FrameLoop::idleWait() const {
    if (engine_.loader().sceneLoadPending()) return std::nullopt;
    const InputFrame& in = engine_.input().frame();
    if (in.primaryPressed || engine_.input().pressQueued() || !in.touches.empty() ||
        std::any_of(std::begin(in.held), std::end(in.held), [](bool held) { return held; }))
        return std::nullopt;
    double until = std::min(time_.sceneTime + kMaxIdleWait, wakeAt_);
    until = engine_.routines().earliestResume(until);
    until = engine_.tree().earliestDestroy(until);
    return until - time_.sceneTime;
}

} // namespace scene
