#pragma once
// Where the board of a level stands on screen: the rectangle the two bars leave free, and the one
// scale and place of the board that keep every tile of both sides inside it at every angle of a
// turn. The bars are read where they really are on screen (their panels' projected quads), so the
// fit follows whatever anchors them. A turning board stands on its edge, nearer the eye: it recedes
// by as much as its nearest point rises over where it was at rest, so that it is drawn at nearly
// the same size through the turn (and the fit is the rest's, not the turn's edge).
#include "scene/Math.h"
#include "scene/Platform.h"

#include <optional>
#include <vector>

namespace scene {
class Camera;
class GameObject;
class SceneTree;
} // namespace scene
class LevelModel;

// A screen rectangle in pixels, y up from the bottom, with what the fit asks of it.
struct ScreenBox {
    scene::Vec2 min{0.0f}, max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    scene::Vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(scene::Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool holds(const ScreenBox& r) const {
        return r.min.x >= min.x && r.max.x <= max.x && r.min.y >= min.y && r.max.y <= max.y;
    }
    void add(scene::Vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    static ScreenBox empty() { return {scene::Vec2(1e30f), scene::Vec2(-1e30f)}; }
};

// The camera's projection as a pinhole, measured from the camera itself (whatever its field of
// view or lens shift): a point of the camera's own space at depth z shows at centre + focal * xy / z.
struct Lens {
    scene::Quat toCamera{1.0f, 0.0f, 0.0f, 0.0f}, toWorld{1.0f, 0.0f, 0.0f, 0.0f};
    scene::Vec3 eye{0.0f};
    scene::Vec2 centre{0.0f}, focal{1.0f};

    explicit Lens(const scene::Camera& camera);
    scene::Vec3 local(scene::Vec3 world) const { return toCamera * (world - eye); }
    // Pixels of a point of the camera's space; false behind (or at) the eye.
    bool pixel(scene::Vec3 c, scene::Vec2& out) const {
        if (c.z <= 1e-4f) return false;
        out = centre + focal * scene::Vec2(c.x, c.y) / c.z;
        return true;
    }
    // World units across the view per pixel at a depth.
    scene::Vec2 perPixel(float depth) const { return scene::Vec2(depth) / focal; }
};

class BoardFit {
public:
    static constexpr const char* kTopPanel = "topBarPanel";
    static constexpr const char* kBottomPanel = "buttonsPanel";

    // The screen bounds of a quad mesh object (its MeshRenderer's size, through its whole transform);
    // nullopt without a quad or when a corner is behind the camera.
    static std::optional<ScreenBox> quadBounds(const scene::Camera& camera, const scene::GameObject& object);
    // The safe area of the screen less the two bars' panels (each cut off on the side it stands on:
    // below the top bar, above the bottom one, or beside a bar standing at a side), `margin` pixels in
    // from them and from the safe area's edges. A missing or hidden panel takes nothing.
    static ScreenBox freeRect(const scene::SceneTree& tree, const scene::Camera& camera, float margin,
                              const scene::SafeInsets& insets = {});

    // The corners of every tile the level ever has (standing or removed), in the board container's
    // own space: what the board covers for as long as the level lasts. Only the corners on the outline
    // of their slice across the turn's axis are kept: no projection is bounded by the others.
    static std::vector<scene::Vec3> corners(const LevelModel& model);

    // The turner's world place and the board container's scale.
    struct Placement {
        scene::Vec3 place{0.0f};
        float scale = 1.0f;
    };
    // The largest scale, and the place of the turner, for which every point (in the container's own
    // space, under the container's rest rotation `tilt`) stays inside `rect` at every angle of a turn
    // about the turner's z axis. `base` is the turner's place the offset is added to (its height is
    // kept). Nullopt when there are no points.
    static std::optional<Placement> fit(const scene::Camera& camera, const std::vector<scene::Vec3>& points,
                                        scene::Quat tilt, scene::Vec3 base, const ScreenBox& rect);
    // The height of the highest point (container space, scale 1) at the higher of the two rests.
    static float restTop(const std::vector<scene::Vec3>& points, scene::Quat tilt);
    // How far the points rise over `rest` when the turner is turned by `turn`: what a turning board
    // recedes by, times its scale.
    static float rise(const std::vector<scene::Vec3>& points, scene::Quat turn, scene::Quat tilt, float rest);
    // The screen bounds of the points under the turner at `place` turned by `turn`, with the container
    // at `tilt` and `scale`.
    static ScreenBox project(const scene::Camera& camera, const std::vector<scene::Vec3>& points,
                             scene::Quat turn, scene::Quat tilt, float scale, scene::Vec3 place);
};
