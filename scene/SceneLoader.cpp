/*
 * Builds scenes and template copies out of parsed descriptions, and moves placed objects when the
 * screen changes shape. Building takes two passes, buildObjects for the tree and attachComponents
 * for the parts, with the pending list between them. A scene change goes through loadSceneNow, at
 * once or, when asked for within a frame, from endFrame by way of pendingScene_: clearScene
 * empties the engine's lists before buildScene fills them again. Objects with a landscape block
 * leave an entry in placements_, which updateLayout applies when the screen turns from tall to
 * wide or back.
 */
#include "scene/SceneLoader.h"

#include "scene/ComponentConfig.h"
#include "scene/ComponentRegistry.h"
#include "scene/Engine.h"
#include "scene/FileIo.h"
#include "scene/Log.h"
#include "scene/Report.h"
#include "scene/SceneFile.h"
#include "scene/ScreenLayout.h"
#include "scene/Template.h"

#include <algorithm>
#include <unordered_map>

namespace scene {
namespace {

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

// Holds pointers into the description and to the file name, so both must outlive the attach pass.
struct PendingComponent {
    GameObject* object;
    const ComponentDesc* desc;
    const std::string* file;
};

std::string contextOf(const PendingComponent& p) {
    return *p.file + ": object '" + p.object->name() + "': component '" + p.desc->type + "'";
}

// Builds the objects of a description; the components are collected for a second pass, so that
// references between objects of the same file resolve whatever their order.
GameObject& buildObjects(Engine& engine, const ObjectDesc& desc, GameObject* parent, CopyResolver& resolver,
                         std::vector<PendingComponent>& pending, const std::string& file) {
    GameObject& o = engine.tree().createObject(desc.name, parent);
    if (!desc.tag.empty()) o.setTag(desc.tag);
    engine.loader().placeAsFileSays(o, desc);
    if (!desc.active) o.setActive(false);
    // The first object built under a name keeps it, since emplace leaves an existing entry alone;
    // objects are built parent first, in file order.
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
        auto component = engine.registry().create(p.desc->type);
        ComponentConfig config(p.desc->fields, resolver, engine, contextOf(p));
        // instantiate catches LoadError alone, so a JSON exception let through here would leave
        // its half-built copy in the scene.
        try {
            component->configure(config);
        } catch (const nlohmann::json::exception& e) {
            throw LoadError(SceneFileFault::BadValue, contextOf(p) + ": " + e.what());
        }
        config.checkAllRead();
        component->setEnabled(p.desc->enabled);
        p.object->attach(std::move(component));
    }
}

} // namespace

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}
SceneLoader::~SceneLoader() = default;

void SceneLoader::clearTemplates() {
    templates_.clear();
}

// Parsed templates are kept by path until clearTemplates, which frees them and ends the life of
// the pointers handed out. A failed load is not remembered: the next call tries the file again and
// logs again.
const Template* SceneLoader::loadTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    const std::string file = engine_.resources().find(path, {".json"});
    if (!presentOrLog(!file.empty(), "Template not found: " + std::string(path))) return nullptr;
    const auto text = readWholeFile(file);
    if (!presentOrLog(text, "Template failed to load: " + file + ": cannot be read")) return nullptr;
    auto root = parseTemplateFile(std::string(path) + ".json", *text, engine_);
    auto* desc = valueOrLog(root, "Template failed to load");
    if (!desc) return nullptr;
    auto tmpl = std::make_unique<Template>(std::string(path), std::move(*desc));
    const Template* raw = tmpl.get();
    templates_.emplace(std::string(path), std::move(tmpl));
    return raw;
}

GameObject* SceneLoader::instantiate(const Template& tmpl, Vec3 position, Vec3 eulerDegrees) {
    return instantiate(tmpl, position, quatFromEuler(eulerDegrees));
}

GameObject* SceneLoader::instantiate(const Template& tmpl, Vec3 position, Quat rotation) {
    CopyResolver resolver;
    resolver.wanted = tmpl.needsResolver();
    std::vector<PendingComponent> pending;
    GameObject& root = buildObjects(engine_, tmpl.root(), nullptr, resolver, pending, tmpl.fileName());
    // A copy's root stands where it is placed, whatever the window's shape.
    if (tmpl.root().landscape) {
        // buildObjects has just registered the root, and that entry would move it back to the
        // file's position at the next change of screen shape. Children keep their entries.
        const ObjectHandle handle = root.handle();
        placements_.erase(std::remove_if(placements_.begin(), placements_.end(),
                                         [handle](const Placements& p) { return p.object == handle; }),
                          placements_.end());
    }
    root.transform().setLocalPosition(position);
    root.transform().setLocalRotation(rotation);
    try {
        attachComponents(engine_, pending, resolver);
    } catch (const LoadError& e) {
        log(std::string("Template failed to load: ") + e.what());
        engine_.tree().destroy(&root);
        return nullptr;
    }
    return &root;
}

// An entry is kept just for objects with a landscape block; the normal values are stored with it,
// so that turning the screen back can restore them.
void SceneLoader::placeAsFileSays(GameObject& o, const ObjectDesc& desc) {
    o.transform().setLocalPosition(desc.position);
    o.transform().setLocalEulerAngles(desc.rotation);
    o.transform().setLocalScale(desc.scale);
    if (!desc.landscape) return;
    const LandscapePlacement& l = *desc.landscape;
    placements_.push_back(
        {o.handle(), desc.position, desc.rotation, desc.scale, l.position, l.rotation, l.scale});
    if (landscape_) apply(placements_.back());
}

// Falls back part by part: with a landscape block that gives scale alone, a wide screen takes that
// scale and the normal position and rotation. Overwrites whatever the game has set on the
// transform since.
void SceneLoader::apply(const Placements& p) const {
    GameObject* object = engine_.tree().resolve(p.object);
    if (!object) return;
    Transform& t = object->transform();
    t.setLocalPosition(landscape_ && p.landscapePosition ? *p.landscapePosition : p.position);
    t.setLocalEulerAngles(landscape_ && p.landscapeRotation ? *p.landscapeRotation : p.rotation);
    t.setLocalScale(landscape_ && p.landscapeScale ? *p.landscapeScale : p.scale);
}

void SceneLoader::updateLayout() {
    const Vec2 size = engine_.platform().screenSize();
    // A square screen counts as tall. An unchanged shape returns early, which leaves alone the
    // positions the game has given objects since the last change.
    const bool wide = size.x > size.y;
    if (wide == landscape_) return;
    landscape_ = wide;
    for (const auto& p : placements_) apply(p);
    engine_.world().touchVisuals();
}

// Answers for objects that have an entry in placements_; for others, among them the root of a
// template copy, it returns false and leaves both outputs as they were.
bool SceneLoader::filePlacement(const GameObject& object, Vec3& position, Vec3& scale) const {
    const ObjectHandle handle = object.handle();
    for (const auto& p : placements_)
        if (p.object == handle) {
            position = landscape_ && p.landscapePosition ? *p.landscapePosition : p.position;
            scale = landscape_ && p.landscapeScale ? *p.landscapeScale : p.scale;
            return true;
        }
    return false;
}

void SceneLoader::dropDead() {
    const SceneTree& tree = engine_.tree();
    placements_.erase(std::remove_if(placements_.begin(), placements_.end(),
                                     [&tree](const Placements& p) { return !tree.resolve(p.object); }),
                      placements_.end());
}

void SceneLoader::clearScene() {
    // While walking_ is above zero, a loadSceneNow from an onDestroy is put off instead of
    // clearing the scene a second time within this walk.
    ++walking_;
    engine_.routines().clear();
    engine_.tree().destroyAll();
    --walking_;
    engine_.routines().clear(); // started from an onDestroy
    engine_.loop().clear();
    engine_.world().clear();
    engine_.layout().clear();
    placements_.clear();
    engine_.tree().clear();
    engine_.world().touchVisuals();
}

void SceneLoader::buildScene(const std::string& name) {
    const std::string path = "scenes/" + name;
    const std::string file = engine_.resources().find(path, {".json"});
    if (file.empty())
        throw LoadError(SceneFileFault::NotFound, "scene '" + name + "' not found (" + path + ".json)");
    const auto text = readWholeFile(file);
    if (!text) throw LoadError(SceneFileFault::Unreadable, file + ": cannot be read");
    const std::string fileName = path + ".json";
    auto roots = parseSceneFile(fileName, *text, engine_);
    if (!roots) throw LoadError(roots.reason(), roots.message());
    // Comes before the objects are built, so that placeAsFileSays already knows the screen's
    // shape.
    updateLayout();
    CopyResolver resolver;
    std::vector<PendingComponent> pending;
    for (const auto& r : *roots) buildObjects(engine_, *r, nullptr, resolver, pending, fileName);
    attachComponents(engine_, pending, resolver);
}

void SceneLoader::loadScene(std::string name) {
    pendingScene_ = std::move(name);
}

void SceneLoader::loadSceneNow(const std::string& name) {
    if (engine_.loop().inFrame() || walking_ > 0) {
        // Asked for from a step or an onDestroy: freeing the scene now would pull it from under
        // the walk that called; it waits for the end of the frame like loadScene.
        pendingScene_ = name;
        return;
    }
    clearScene();
    // Stays false until endFrame closes a frame of the new scene.
    sceneReady_ = false;
    sceneName_ = name;
    engine_.loop().startScene();
    // Drops a request made while the old scene was being cleared; one made through loadScene while
    // the new scene is built is kept for endFrame.
    pendingScene_.clear();
    try {
        buildScene(name);
    } catch (...) {
        // A failed build must not leave a half-filled scene behind; the caller still gets the
        // exception.
        clearScene();
        throw;
    }
}

void SceneLoader::endFrame() {
    sceneReady_ = true;
    if (pendingScene_.empty()) return;
    // Moved into a local because loadSceneNow clears pendingScene_ and goes on using the name it
    // was given by reference.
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

} // namespace scene
