/*
 * Wires the engine's parts together, opens preferences and fonts at first use, and hands each
 * attached component to the lists that will step or draw it. Attaching queues set-up in the frame
 * loop, then the component enlists itself by its type.
 */
#include "scene/Engine.h"

#include "scene/Animation.h"
#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/FontMetrics.h"
#include "scene/Light.h"
#include "scene/MeshRenderer.h"
#include "scene/ScreenLayout.h"
#include "scene/Template.h"
#include "scene/TextLabel.h"

namespace scene {

Engine::Engine(Platform& platform, std::string assetRoot)
    : platform_(platform), resources_(std::move(assetRoot)), layout_(std::make_unique<LayoutPass>(*this)),
      world_(resources_), loop_(*this), routines_(loop_.time()), tree_(*this, loop_.time()), loader_(*this) {
    // The platform gets the engine only once every member is built. The routines and the tree take
    // the loop's time, so the loop must stay declared before them.
    platform_.attach(this);
}

Engine::~Engine() {
    // Scene and templates go while all members still exist, since the members are destroyed after
    // this body.
    loader_.clearScene();
    loader_.clearTemplates();
    platform_.attach(nullptr);
}

FontMetrics& Engine::fonts() {
    if (!fonts_) {
        fonts_ = std::make_unique<FontMetrics>();
        fonts_->open(resources_);
    }
    return *fonts_;
}

Preferences& Engine::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Preferences>(device().dataFolder() + "/preferences.json");
    return *prefs_;
}

void Engine::onAttached(GameObject& object, Component& component) {
    if (object.destroyed_) {
        // Never set up, so it gets no onDestroy either; it is freed with its object.
        component.dying_ = true;
        component.destroyed_ = true;
        return;
    }
    loop_.adopt(component);
    component.enlist(*this);
    world_.touchVisuals();
}

void enlistPart(Engine& engine, Camera& c) {
    engine.world().enlist(c);
}
void enlistPart(Engine& engine, Light& c) {
    engine.world().enlist(c);
}
void enlistPart(Engine& engine, MeshRenderer& c) {
    engine.world().enlist(c);
}
void enlistPart(Engine& engine, TextLabel& c) {
    engine.world().enlist(c);
}
// Animations go to the frame loop, which advances them; the other parts here go to the render
// world.
void enlistPart(Engine& engine, Animation& c) {
    engine.enlist(c);
}
void Collider::enlist(Engine& engine) {
    engine.world().enlist(*this);
}

} // namespace scene
