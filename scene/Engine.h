#pragma once
// The engine core: the scene tree, the frame loop, templates, routines, picking and the services.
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
#include "scene/GameObject.h"
#include "scene/Input.h"
#include "scene/Platform.h"
#include "scene/Preferences.h"
#include "scene/Resources.h"
#include "scene/Routine.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scene {

class Animation;
class AudioSource;
struct ObjectDesc;
class Camera;
class Collider;
class Light;
class MeshRenderer;
class Template;
class TextLabel;

class Engine {
public:
    Engine(Platform& platform, std::string assetRoot = Resources::defaultRoot());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (one at a time).
    static Engine& current();
    static bool exists();

    // --- scenes ---------------------------------------------------------------------------------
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

    // --- objects ----------------------------------------------------------------------------------
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // First live, active object with the name (creation order).
    GameObject* find(std::string_view name) const;
    // Live object with the name, active or not (for tests and the driver).
    GameObject* findAny(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    const std::vector<GameObject*>& roots() const { return roots_; }

    // Cached by path; nullptr (and a log line) when the file is missing or broken.
    const Template* loadTemplate(std::string_view path);
    // A copy at the scene root with the given world placement.
    GameObject* instantiate(const Template& tmpl, Vec3 position, Vec3 eulerDegrees);
    GameObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation);

    // Takes effect at the end of the frame (or of the first frame `delay` seconds later), with the
    // subtree, its components and their routines.
    void destroy(GameObject* object, float delay = 0.0f);
    void destroy(Component* component);

    // --- queries ----------------------------------------------------------------------------------
    Camera* mainCamera() const; // the first active camera
    // Nearest active object with an enabled collider under the screen point.
    GameObject* pick(const Camera& camera, Vec2 screenPoint) const;
    GameObject* pick(Vec2 screenPoint) const;
    bool anyAnimationPlaying(const GameObject& object) const;

    // --- frame loop -------------------------------------------------------------------------------
    void frame(float dt);
    // Runs frames from the platform's input and clock until quit (the desktop game).
    void run();
    // One frame of run(): the browser's loop calls it from its frame callbacks. False once the loop is to end.
    bool step();
    float deltaTime() const { return dt_; }
    double timeSinceLevelLoad() const { return sceneTime_; }
    unsigned long long frameCount() const { return frameCount_; }
    void quit() { quit_ = true; }
    // A component's word that something it shows changes at this scene time though nothing moves (a
    // clock's next second): an idle loop steps by then. Asked anew in every frame; the earliest wins.
    void wakeAt(double sceneTime) { wakeAt_ = std::min(wakeAt_, sceneTime); }
    // The longest an idle loop waits without a step, for anything that looks at time without asking.
    static constexpr double kMaxIdleWait = 0.25;
    bool quitRequested() const { return quit_; }

    // --- services ---------------------------------------------------------------------------------
    Input& input() { return input_; }
    Platform& platform() { return platform_; }
    Audio& audio() { return platform_.audio(); }
    Device& device() { return platform_.device(); }
    Preferences& prefs();
    Resources& resources() { return resources_; }

    // --- what the renderer walks --------------------------------------------------------------------
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<TextLabel*>& labels() const { return labels_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // Bumped whenever something visible may have changed (objects, transforms, texts, materials).
    unsigned long long visualVersion() const { return visualVersion_; }
    void touchVisuals() { ++visualVersion_; }

    // Internal: routine scheduling and bookkeeping called by the scene types.
    void scheduleResume(Routine::Handle h, float seconds);
    void startRoutine(Component& owner, Routine routine);
    void onAttached(GameObject& object, Component& component);
    void onRenamed(GameObject& object, const std::string& oldName);
    void onRetagged(GameObject& object, const std::string& oldTag);
    void onReparented(GameObject& object, bool wasRoot);
    std::uint64_t nextObjectId() { return ++objectIds_; }
    // Gives a newly built object the placement of its file (its landscape one on a wide screen).
    void placeAsFileSays(GameObject& object, const ObjectDesc& desc);
    void enlist(MeshRenderer& c);
    void enlist(TextLabel& c);
    void enlist(Collider& c);
    void enlist(Light& c);
    void enlist(Camera& c);
    void enlist(Animation& c);

private:
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
    };
    struct PendingDestroy {
        GameObject* object;
        double at;
    };

    void runSetups();
    void runUpdates();
    void runAnimations();
    bool advances(const Animation& a) const;
    void runRoutines();
    void applyDestroys();
    void destroyNow(GameObject* object);
    void unregister(GameObject& object);
    void unregisterComponent(Component& component);
    void clearScene();
    void sweep(const std::vector<Component*>& deadComponents);
    void buildScene(const std::string& name);
    // Seconds of scene time from this frame to the next thing due; nothing while the loop must keep
    // stepping (input held, a scene to load).
    std::optional<double> idleWait() const;
    void updateLayout();

    // The file's placement of an object and its landscape one.
    struct Placements {
        GameObject* object;
        Vec3 position, rotation, scale;
        std::optional<Vec3> landscapePosition, landscapeRotation, landscapeScale;
    };
    void apply(const Placements& p) const;

    Platform& platform_;
    Resources resources_;
    std::unique_ptr<Preferences> prefs_;
    Input input_;

    std::string sceneName_;
    std::string pendingScene_;
    std::vector<std::unique_ptr<GameObject>> objects_; // every live object of the scene
    std::vector<GameObject*> roots_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>>;
    NameIndex byName_;
    NameIndex byTag_;
    std::vector<Component*> components_; // those with a per-frame step, in attach order
    std::vector<Component*> pendingSetup_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<TextLabel*> labels_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<Collider*> colliders_;
    std::vector<Animation*> animations_;
    std::vector<RoutineEntry> routines_;
    std::vector<PendingDestroy> destroys_;
    std::vector<Component*> componentDestroys_;
    std::vector<Placements> placements_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;

    float dt_ = 0.0f;
    double sceneTime_ = 0.0;
    unsigned long long frameCount_ = 0;
    unsigned long long visualVersion_ = 1;
    std::uint64_t objectIds_ = 0;
    bool quit_ = false;
    bool inFrame_ = false;
    bool sceneReady_ = false;
    bool landscape_ = false;
    bool stepping_ = false;
    double lastStep_ = 0.0;
    double wakeAt_ = std::numeric_limits<double>::infinity();
    double waited_ = 0.0;               // the time from the last step's start to the next one, when it waited
    float frameStep_ = 1.0f / 60.0f;    // dt of the last step that did not end a wait
    unsigned long long renderedVersion_ = 0;
    int walking_ = 0; // walks that run game code outside a frame (leaving a scene)
};

} // namespace scene
