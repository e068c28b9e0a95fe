#pragma once
// Builds scenes and template copies from their files: the objects with their placements (and the
// landscape placement of those whose file gives one), then their components, so that references
// between objects of one file resolve whatever their order. Leaving a scene drops it whole.
#include "scene/Math.h"
#include "scene/ObjectHandle.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class Engine;
class GameObject;
class Template;
struct ObjectDesc;

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Takes effect at the end of the current frame: the old scene is dropped whole.
    void loadScene(std::string name);
    // Builds a scene at once, before any frame (the first scene of a run, tests). Throws LoadError.
    // Called during a frame it acts as loadScene.
    void loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // False from a scene's build until the end of its first frame: nothing of it may be drawn yet.
    bool sceneReady() const { return sceneReady_; }
    // Whether the screen is wider than tall: objects with a landscape placement in their file then
    // stand there. Checked at the start of every frame and when a scene is built.
    bool landscape() const { return landscape_; }

    // Cached by path; nullptr (and a log line) when the file is missing or broken.
    const Template* loadTemplate(std::string_view path);
    // A copy at the scene root with the given world placement.
    GameObject* instantiate(const Template& tmpl, Vec3 position, Vec3 eulerDegrees);
    GameObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation);

    // --- for the other engine parts ------------------------------------------------------------------
    // Gives a newly built object the placement of its file (its landscape one on a wide screen).
    void placeAsFileSays(GameObject& object, const ObjectDesc& desc);
    void updateLayout();
    // The file's placement of an object that has a landscape one, for the window's current shape;
    // false for any other object.
    bool filePlacement(const GameObject& object, Vec3& position, Vec3& scale) const;
    // The end of a frame: the scene counts as drawn, and a requested scene is built.
    void endFrame();
    void dropDead();
    // Drops the whole scene: every onDestroy runs, then the objects and all lists go.
    void clearScene();
    void clearTemplates();

private:
    // The file's placement of an object and its landscape one.
    struct Placements {
        ObjectHandle object;
        Vec3 position, rotation, scale;
        std::optional<Vec3> landscapePosition, landscapeRotation, landscapeScale;
    };
    void apply(const Placements& p) const;
    void buildScene(const std::string& name);

    Engine& engine_;
    std::string sceneName_;
    std::string pendingScene_;
    bool sceneReady_ = false;
    bool landscape_ = false;
    int walking_ = 0; // walks that run game code outside a frame (leaving a scene)
    std::vector<Placements> placements_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
};

} // namespace scene
