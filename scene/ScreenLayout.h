#pragma once
// Placements fitted to the window: whatever its shape (3:4 to 9:21, either way up) and whatever part of
// it the system covers (the safe area), screen-space controls stay whole, in reach and at their edges.
//
//   ScreenLayout  on a group: fits the group's design rectangle into the safe area at its depth (one
//                 scale, never above maxScale) and puts it against an edge or in the middle; or
//                 stretches an object (a bar's panel, a tap blocker) across the whole screen.
//   ViewFit       on a camera: sets the view's angle so that a design rectangle at a distance fills the
//                 safe area's height or width (whichever it meets first), and centres the view on the
//                 safe area.
//   LayoutPass    the engine part that runs them: after a scene is built, whenever the window changes
//                 shape or safe area (at the start of the next frame), and at the end of a frame in which
//                 a placement joined (a dialog copy), so that nothing is drawn before it is laid out.
//                 Cameras first, then groups from the root down.
#include "scene/Component.h"
#include "scene/Math.h"
#include "scene/Platform.h"

#include <optional>
#include <vector>

namespace scene {

class Camera;
class ScreenLayout;
class ViewFit;
// Engine parts join the layout pass as they join a scene.
void enlistPart(Engine& engine, ScreenLayout& layout);
void enlistPart(Engine& engine, ViewFit& fit);

// One placement rule; a file may give a second one for a wide window under "landscape".
struct LayoutRule {
    enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
    enum class Fill { None, Width, Height, Both };
    Vec2 size{0.0f};   // the design rectangle in the object's local x-y plane (local units)
    Vec2 center{0.0f}; // its centre, local
    Anchor anchor = Anchor::Center;
    float margin = 0.0f;    // local units kept clear around the rectangle, inside the safe area
    float maxScale = 1.0f;  // of the file's scale
    float minHeight = 0.0f; // points (CSS pixels on the web) the rectangle is grown to, room permitting
    float distance = 0.0f;  // ViewFit: how far in front of the camera the rectangle stands
    Fill fill = Fill::None;
};

class ScreenLayout : public CloneableComponent<ScreenLayout> {
public:
    LayoutRule rule;
    std::optional<LayoutRule> landscape;

    void configure(ComponentConfig& config) override;
    // Back to the file's placement (or the one it had when first laid out), then fitted to the camera.
    void apply(const Camera& camera);
    const LayoutRule& current() const;

private:
    bool based_ = false;
    Vec3 basePosition_{0.0f}, baseScale_{1.0f};
};

class ViewFit : public CloneableComponent<ViewFit> {
public:
    LayoutRule rule;
    std::optional<LayoutRule> landscape;

    void configure(ComponentConfig& config) override;
    void apply();
    const LayoutRule& current() const;

private:
    float baseFieldOfView_ = -1.0f;
};

class LayoutPass {
public:
    explicit LayoutPass(Engine& engine) : engine_(engine) {}
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;

    void enlist(ScreenLayout& layout);
    void enlist(ViewFit& fit);
    // Lays everything out again when the window's size or safe area changed or a placement joined.
    void update();
    void dropDead();
    void clear();

    // The part of the view at `depth` in front of the camera, in the camera's x-y units: the whole
    // screen, or its safe area.
    struct Area {
        Vec2 min{0.0f}, max{0.0f};
        Vec2 size() const { return max - min; }
        Vec2 centre() const { return (min + max) * 0.5f; }
    };
    static Area visibleArea(const Camera& camera, float depth, bool safe);

private:
    Engine& engine_;
    std::vector<ScreenLayout*> layouts_;
    std::vector<ViewFit*> fits_;
    Vec2 screen_{-1.0f};
    SafeInsets insets_;
    bool dirty_ = false;
};

} // namespace scene
