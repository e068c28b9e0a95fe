#include "scene/Engine.h"

#include "scene/Animation.h"
#include "scene/AudioSource.h"
#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/ComponentConfig.h"
#include "scene/ComponentRegistry.h"
#include "scene/FileIo.h"
#include "scene/Light.h"
#include "scene/Log.h"
#include "scene/MeshRenderer.h"
#include "scene/SceneFile.h"
#include "scene/Template.h"
#include "scene/TextLabel.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>
#include <thread>
#include <unordered_map>

namespace scene {
namespace {

Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;

template <class T> void eraseValue(std::vector<T*>& v, const T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

template <class Index, class T> void eraseFromIndex(Index& index, const std::string& key, const T* value) {
    auto it = index.find(key);
    if (it == index.end()) return;
    eraseValue(it->second, value);
    if (it->second.empty()) index.erase(it);
}

// Resolves names to the objects made from one file.
class CopyResolver : public ObjectResolver {
public:
    GameObject* resolve(const std::string& name) const override {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
    std::unordered_map<std::string, GameObject*> byName;
    bool wanted = true; // only files with game components need names resolved
};

struct PendingComponent {
    GameObject* object;
    const ComponentDesc* desc;
    const std::string* file;
};

std::string contextOf(const PendingComponent& p) {
    return *p.file + ": object '" + p.object->name() + "': component '" + p.desc->type + "'";
}

} // namespace

Engine::Engine(Platform& platform, std::string assetRoot) : platform_(platform), resources_(std::move(assetRoot)) {
    assert(!g_current && "one engine at a time");
    g_current = this;
}

Engine::~Engine() {
    clearScene();
    templates_.clear();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
    assert(g_current);
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

Preferences& Engine::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Preferences>(device().dataFolder() + "/preferences.json");
    return *prefs_;
}

// --- objects ------------------------------------------------------------------------------------------

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    object.inScene_ = true;
    objects_.push_back(std::move(owned));
    byName_[object.name_].push_back(&object);
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
    } else {
        roots_.push_back(&object);
    }
    // Born under an object already destroyed (from an onDestroy): it goes with its parent.
    if (parent && parent->destroyed_) destroyNow(&object);
    touchVisuals();
    return object;
}

void Engine::onRenamed(GameObject& object, const std::string& oldName) {
    eraseFromIndex(byName_, oldName, &object);
    byName_[object.name_].push_back(&object);
}

void Engine::onRetagged(GameObject& object, const std::string& oldTag) {
    if (!oldTag.empty()) eraseFromIndex(byTag_, oldTag, &object);
    if (!object.tag_.empty()) byTag_[object.tag_].push_back(&object);
}

void Engine::onReparented(GameObject& object, bool wasRoot) {
    if (wasRoot) eraseValue(roots_, &object);
    if (!object.parent_) roots_.push_back(&object);
}

void Engine::onAttached(GameObject& object, Component& component) {
    if (object.destroyed_) {
        // Never set up, so it gets no onDestroy either; it is freed with its object.
        component.dying_ = true;
        component.destroyed_ = true;
        return;
    }
    component.attachedFrame_ = frameCount_;
    if (component.hasFrameStep()) components_.push_back(&component);
    pendingSetup_.push_back(&component);
    component.enlist(*this);
    touchVisuals();
}

void Engine::enlist(MeshRenderer& c) { meshRenderers_.push_back(&c); }
void Engine::enlist(TextLabel& c) { labels_.push_back(&c); }
void Engine::enlist(Collider& c) { colliders_.push_back(&c); }
void Engine::enlist(Light& c) { lights_.push_back(&c); }
void Engine::enlist(Camera& c) { cameras_.push_back(&c); }
void Engine::enlist(Animation& c) { animations_.push_back(&c); }

GameObject* Engine::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (auto* o : it->second)
        if (!o->dying_ && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* Engine::findAny(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (auto* o : it->second)
        if (!o->dying_) return o;
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (auto* o : it->second)
        if (!o->dying_ && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (auto* o : it->second)
        if (!o->dying_ && o->activeInHierarchy()) out.push_back(o);
    return out;
}

const Template* Engine::loadTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    const std::string file = resources_.find(path, {".json"});
    if (file.empty()) {
        log("Template not found: " + std::string(path));
        return nullptr;
    }
    const auto text = readWholeFile(file);
    try {
        if (!text) throw LoadError(file + ": cannot be read");
        auto root = parseTemplateFile(std::string(path) + ".json", *text, *this);
        auto tmpl = std::make_unique<Template>(std::string(path), std::move(root));
        const Template* raw = tmpl.get();
        templates_.emplace(std::string(path), std::move(tmpl));
        return raw;
    } catch (const LoadError& e) {
        log(std::string("Template failed to load: ") + e.what());
        return nullptr;
    }
}

namespace {

// Builds the objects of a description; the components are collected for a second pass, so that
// references between objects of the same file resolve whatever their order.
GameObject& buildObjects(Engine& engine, const ObjectDesc& desc, GameObject* parent, CopyResolver& resolver,
                         std::vector<PendingComponent>& pending, const std::string& file) {
    GameObject& o = engine.createObject(desc.name, parent);
    if (!desc.tag.empty()) o.setTag(desc.tag);
    engine.placeAsFileSays(o, desc);
    if (!desc.active) o.setActive(false);
    if (resolver.wanted) resolver.byName.emplace(desc.name, &o);
    for (const auto& c : desc.components) pending.push_back({&o, &c, &file});
    for (const auto& child : desc.children) buildObjects(engine, *child, &o, resolver, pending, file);
    return o;
}

void attachComponents(Engine& engine, std::vector<PendingComponent>& pending, const CopyResolver& resolver) {
    // Engine parts first, so that a game component's label or sound reference finds its part
    // wherever in the file the carrying object stands.
    for (auto& p : pending)
        if (p.desc->prototype) p.object->attach(std::unique_ptr<Component>(p.desc->prototype->clone()));
    for (auto& p : pending) {
        if (p.desc->prototype) continue;
        auto component = ComponentRegistry::instance().create(p.desc->type);
        ComponentConfig config(p.desc->fields, resolver, engine, contextOf(p));
        try {
            component->configure(config);
        } catch (const nlohmann::json::exception& e) {
            throw LoadError(contextOf(p) + ": " + e.what());
        }
        config.checkAllRead();
        component->setEnabled(p.desc->enabled);
        p.object->attach(std::move(component));
    }
}

} // namespace

GameObject* Engine::instantiate(const Template& tmpl, Vec3 position, Vec3 eulerDegrees) {
    return instantiate(tmpl, position, quatFromEuler(eulerDegrees));
}

GameObject* Engine::instantiate(const Template& tmpl, Vec3 position, Quat rotation) {
    CopyResolver resolver;
    resolver.wanted = tmpl.needsResolver();
    std::vector<PendingComponent> pending;
    GameObject& root = buildObjects(*this, tmpl.root(), nullptr, resolver, pending, tmpl.fileName());
    // A copy's root stands where it is placed, whatever the window's shape.
    if (tmpl.root().landscape)
        placements_.erase(std::remove_if(placements_.begin(), placements_.end(),
                                         [&root](const Placements& p) { return p.object == &root; }),
                          placements_.end());
    root.transform().setLocalPosition(position);
    root.transform().setLocalRotation(rotation);
    try {
        attachComponents(*this, pending, resolver);
    } catch (const LoadError& e) {
        log(std::string("Template failed to load: ") + e.what());
        destroy(&root);
        return nullptr;
    }
    return &root;
}

void Engine::placeAsFileSays(GameObject& o, const ObjectDesc& desc) {
    o.transform().setLocalPosition(desc.position);
    o.transform().setLocalEulerAngles(desc.rotation);
    o.transform().setLocalScale(desc.scale);
    if (!desc.landscape) return;
    const LandscapePlacement& l = *desc.landscape;
    placements_.push_back({&o, desc.position, desc.rotation, desc.scale, l.position, l.rotation, l.scale});
    if (landscape_) apply(placements_.back());
}

void Engine::apply(const Placements& p) const {
    Transform& t = p.object->transform();
    t.setLocalPosition(landscape_ && p.landscapePosition ? *p.landscapePosition : p.position);
    t.setLocalEulerAngles(landscape_ && p.landscapeRotation ? *p.landscapeRotation : p.rotation);
    t.setLocalScale(landscape_ && p.landscapeScale ? *p.landscapeScale : p.scale);
}

void Engine::updateLayout() {
    const Vec2 size = platform_.screenSize();
    const bool wide = size.x > size.y;
    if (wide == landscape_) return;
    landscape_ = wide;
    for (const auto& p : placements_)
        if (p.object->inScene_) apply(p);
    touchVisuals();
}

void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->dying_) return;
    if (delay <= 0.0f) {
        object->dying_ = true;
        destroys_.push_back({object, sceneTime_});
    } else {
        destroys_.push_back({object, sceneTime_ + delay});
    }
}

void Engine::destroy(Component* component) {
    if (!component || component->dying_) return;
    component->dying_ = true;
    componentDestroys_.push_back(component);
}

// --- queries --------------------------------------------------------------------------------------------

Camera* Engine::mainCamera() const {
    for (auto* c : cameras_)
        if (!c->dying_ && c->enabled() && !c->gameObject().dying_ && c->gameObject().activeInHierarchy()) return c;
    return nullptr;
}

GameObject* Engine::pick(const Camera& camera, Vec2 screenPoint) const {
    const Ray ray = camera.screenPointToRay(screenPoint);
    GameObject* best = nullptr;
    float bestT = 0.0f;
    int bestOrder = 0;
    for (auto* c : colliders_) {
        GameObject& o = c->gameObject();
        if (c->dying_ || !c->enabled() || o.dying_ || !o.activeInHierarchy()) continue;
        if (best && c->order < bestOrder) continue;
        if (auto t = c->intersect(ray); t && (!best || c->order > bestOrder || *t < bestT)) {
            best = &o;
            bestT = *t;
            bestOrder = c->order;
        }
    }
    return best;
}

GameObject* Engine::pick(Vec2 screenPoint) const {
    const Camera* camera = mainCamera();
    return camera ? pick(*camera, screenPoint) : nullptr;
}

bool Engine::anyAnimationPlaying(const GameObject& object) const {
    for (const auto& c : object.components())
        if (auto* a = dynamic_cast<const Animation*>(c.get()); a && a->isPlaying()) return true;
    return false;
}

// --- routines -------------------------------------------------------------------------------------------

void Engine::scheduleResume(Routine::Handle h, float seconds) {
    h.promise().resumeAt = sceneTime_ + seconds;
    h.promise().notBeforeFrame = frameCount_ + 1;
    h.promise().waiting = true;
}

void Engine::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.dying_) {
        h.destroy();
        return;
    }
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({&owner, h});
}

void Engine::runRoutines() {
    // Routines started while resuming others wait for the next frame's pass.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& r = routines_[i];
        if (!r.handle) continue;
        if (r.owner->dying_) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        auto& p = r.handle.promise();
        if (frameCount_ < p.notBeforeFrame || sceneTime_ + kTimeEpsilon < p.resumeAt) continue;
        p.waiting = false;
        Routine::Handle h = r.handle;
        h.resume();
        if (h.done()) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
}

// --- frame loop -----------------------------------------------------------------------------------------

void Engine::runSetups() {
    // Set-ups may attach further components; they are set up in the same pass.
    std::vector<Component*> waiting;
    for (size_t i = 0; i < pendingSetup_.size(); ++i) {
        Component* c = pendingSetup_[i];
        if (c->dying_ || c->owner_->dying_) continue;
        if (!c->owner_->activeInHierarchy() || !c->enabled()) {
            waiting.push_back(c);
            continue;
        }
        c->setUp_ = true;
        c->setup();
    }
    pendingSetup_ = std::move(waiting);
}

void Engine::runUpdates() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c->setUp_ || c->dying_ || !c->enabled()) continue;
        GameObject& o = *c->owner_;
        if (o.dying_ || !o.activeInHierarchy()) continue;
        c->update();
    }
}

bool Engine::advances(const Animation& a) const {
    if (!a.isPlaying() || a.dying_ || a.owner_->dying_) return false;
    const GameObject* parent = a.owner_->parent();
    return !parent || parent->activeInHierarchy();
}

void Engine::runAnimations() {
    for (size_t i = 0; i < animations_.size(); ++i)
        if (advances(*animations_[i])) animations_[i]->advance(dt_);
}

void Engine::unregisterComponent(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    c.onDestroy();
    c.dying_ = true;
}

void Engine::destroyNow(GameObject* object) {
    if (object->destroyed_ || !object->inScene_) return;
    object->destroyed_ = true;
    object->dying_ = true;
    // Children first, so that every component sees its object whole in onDestroy. A copy of the
    // list, because an onDestroy may move a child elsewhere (it then lives on) or add one.
    const std::vector<GameObject*> children = object->children_;
    for (auto* child : children)
        if (child->parent_ == object) destroyNow(child);
    for (size_t i = 0; i < object->components_.size(); ++i) unregisterComponent(*object->components_[i]);
    for (size_t i = 0; i < object->children_.size(); ++i) destroyNow(object->children_[i]);
    object->inScene_ = false;
}

void Engine::applyDestroys() {
    bool any = false;
    // An onDestroy may queue further destroys; those due now are applied in this same pass. Entries
    // are read by index because the queues grow while they are applied.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < destroys_.size(); ++i) {
            GameObject* object = destroys_[i].object;
            if (!object || sceneTime_ + kTimeEpsilon < destroys_[i].at) continue;
            destroys_[i].object = nullptr;
            destroyNow(object);
            progress = true;
        }
        for (size_t i = 0; i < componentDestroys_.size(); ++i) {
            Component* c = componentDestroys_[i];
            if (c->destroyed_) continue;
            if (c->owner_->inScene_) unregisterComponent(*c);
            c->destroyed_ = true;
            progress = true;
        }
        any = any || progress;
    }
    if (!any) return;
    // Also drops later-due entries of objects that went down with a parent or an earlier destroy.
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [](const PendingDestroy& d) { return !d.object || !d.object->inScene_; }),
                    destroys_.end());
    std::vector<Component*> deadComponents = std::move(componentDestroys_);
    componentDestroys_.clear();
    sweep(deadComponents);
}

void Engine::sweep(const std::vector<Component*>& deadComponents) {
    // One compaction pass per frame keeps mass removals (a board rebuild) linear.
    auto deadComponent = [](const Component* c) { return c->dying_; };
    auto compact = [&](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), deadComponent), list.end());
    };
    compact(components_);
    compact(pendingSetup_);
    compact(meshRenderers_);
    compact(labels_);
    compact(lights_);
    compact(cameras_);
    compact(colliders_);
    compact(animations_);
    for (auto& entry : routines_)
        if (entry.handle && entry.owner->dying_) {
            entry.handle.destroy();
            entry.handle = {};
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
    // Components removed on their own (their object lives on).
    for (auto* c : deadComponents) {
        auto& list = c->owner_->components_;
        if (c->owner_->inScene_)
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
    }
    // Objects: drop dead ones from the indexes and from their living parents, then free them.
    auto deadObject = [](const GameObject* o) { return !o->inScene_; };
    for (auto it = byName_.begin(); it != byName_.end();) {
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), deadObject), v.end());
        it = v.empty() ? byName_.erase(it) : std::next(it);
    }
    for (auto it = byTag_.begin(); it != byTag_.end();) {
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), deadObject), v.end());
        it = v.empty() ? byTag_.erase(it) : std::next(it);
    }
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), deadObject), roots_.end());
    for (auto& o : objects_)
        if (o->inScene_) {
            auto& ch = o->children_;
            ch.erase(std::remove_if(ch.begin(), ch.end(), deadObject), ch.end());
        }
    placements_.erase(std::remove_if(placements_.begin(), placements_.end(),
                                     [](const Placements& p) { return !p.object->inScene_; }),
                      placements_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->inScene_; }),
                   objects_.end());
    touchVisuals();
}

void Engine::clearScene() {
    ++walking_;
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // By index: an onDestroy may create objects, and those go with the scene too.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        o.destroyed_ = true;
        o.dying_ = true;
        for (size_t k = 0; k < o.components_.size(); ++k) unregisterComponent(*o.components_[k]);
    }
    --walking_;
    for (auto& r : routines_) // started from an onDestroy
        if (r.handle) r.handle.destroy();
    routines_.clear();
    components_.clear();
    pendingSetup_.clear();
    meshRenderers_.clear();
    labels_.clear();
    lights_.clear();
    cameras_.clear();
    colliders_.clear();
    animations_.clear();
    destroys_.clear();
    componentDestroys_.clear();
    placements_.clear();
    byName_.clear();
    byTag_.clear();
    roots_.clear();
    objects_.clear();
    touchVisuals();
}

void Engine::buildScene(const std::string& name) {
    const std::string path = "scenes/" + name;
    const std::string file = resources_.find(path, {".json"});
    if (file.empty()) throw LoadError("scene '" + name + "' not found (" + path + ".json)");
    const auto text = readWholeFile(file);
    if (!text) throw LoadError(file + ": cannot be read");
    const std::string fileName = path + ".json";
    auto roots = parseSceneFile(fileName, *text, *this);
    updateLayout();
    CopyResolver resolver;
    std::vector<PendingComponent> pending;
    for (const auto& r : roots) buildObjects(*this, *r, nullptr, resolver, pending, fileName);
    attachComponents(*this, pending, resolver);
}

void Engine::loadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::loadSceneNow(const std::string& name) {
    if (inFrame_ || walking_ > 0) {
        // Asked for from a step or an onDestroy: freeing the scene now would pull it from under
        // the walk that called; it waits for the end of the frame like loadScene.
        pendingScene_ = name;
        return;
    }
    clearScene();
    sceneReady_ = false;
    sceneName_ = name;
    sceneTime_ = 0.0;
    pendingScene_.clear();
    try {
        buildScene(name);
    } catch (...) {
        clearScene();
        throw;
    }
}

void Engine::frame(float dt) {
    inFrame_ = true;
    dt_ = dt;
    wakeAt_ = std::numeric_limits<double>::infinity();
    sceneTime_ += dt;
    ++frameCount_;
    updateLayout();
    runSetups();
    runUpdates();
    runAnimations();
    runRoutines();
    runSetups();
    applyDestroys();
    inFrame_ = false;
    sceneReady_ = true;
    if (!pendingScene_.empty()) {
        const std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        try {
            loadSceneNow(next);
        } catch (const LoadError& e) {
            // The old scene is gone; an empty scene is better than a crash.
            log(std::string("Scene failed to load: ") + e.what());
            sceneName_ = next;
        }
    }
}

void Engine::run() {
    while (step()) {
    }
}

bool Engine::step() {
    if (quit_) return false;
    if (!stepping_) {
        lastStep_ = platform_.now();
        stepping_ = true;
    }
    input_.frame().clearEdges();
    if (!platform_.pollInput(input_.frame()) || input_.frame().quitRequested) return false;
    const double now = platform_.now();
    // Long stalls (a dragged window, a debugger) must not make timers jump.
    constexpr double kMaxStep = 0.1;
    const double elapsed = std::max(now - lastStep_, 0.0);
    lastStep_ = now;
    float dt;
    if (waited_ > 0.0) {
        // Frames in which nothing happened: the scene's time passes, motion starts with a frame's step.
        const double passed = std::min(elapsed, waited_ + kMaxStep);
        dt = static_cast<float>(std::min(passed, static_cast<double>(frameStep_)));
        sceneTime_ += passed - dt;
        waited_ = 0.0;
    } else {
        dt = static_cast<float>(std::min(elapsed, kMaxStep));
        if (dt > 0.0f) frameStep_ = dt;
    }
    frame(dt);
    if (!sceneReady_) return !quit_;
    // A clip held still under a hidden parent moves nothing.
    const bool moving = std::any_of(animations_.begin(), animations_.end(), [this](auto* a) { return advances(*a); });
    const bool changed = moving || visualVersion_ != renderedVersion_;
    renderedVersion_ = visualVersion_;
    platform_.render(*this, changed);
    if (changed || quit_) return !quit_;
    if (const auto due = idleWait()) {
        // Counted from this step's start, and a little past the time due so that the step lands on it.
        constexpr double kWakeMargin = 0.001;
        const double gap = *due + kWakeMargin;
        // At most the gap, should the platform's clock have stepped back.
        const double left = std::min(now + gap - platform_.now(), gap);
        if (left > 0.0 && platform_.waitForInput(left)) waited_ = gap;
    }
    return !quit_;
}

std::optional<double> Engine::idleWait() const {
    if (!pendingScene_.empty()) return std::nullopt;
    const InputFrame& in = input_.frame();
    if (in.primaryPressed || !in.touches.empty() ||
        std::any_of(std::begin(in.held), std::end(in.held), [](bool held) { return held; }))
        return std::nullopt;
    double until = std::min(sceneTime_ + kMaxIdleWait, wakeAt_);
    for (const auto& r : routines_)
        if (r.handle && !r.owner->dying_) until = std::min(until, r.handle.promise().resumeAt);
    for (const auto& d : destroys_)
        if (d.object) until = std::min(until, d.at);
    return until - sceneTime_;
}

void enlistPart(Engine& engine, Camera& c) { engine.enlist(c); }
void enlistPart(Engine& engine, Light& c) { engine.enlist(c); }
void enlistPart(Engine& engine, MeshRenderer& c) { engine.enlist(c); }
void enlistPart(Engine& engine, TextLabel& c) { engine.enlist(c); }
void enlistPart(Engine& engine, Animation& c) { engine.enlist(c); }
void Collider::enlist(Engine& engine) { engine.enlist(*this); }

} // namespace scene
