#pragma once
// Where things stand on the screen, for tests and the page's test hook: the rectangles that pickable
// controls, text labels (their laid-out text) and quad panels cover, in screen pixels (y up).
#include "scene/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace scene {

class Camera;
class Collider;
class Engine;
class MeshRenderer;
class TextLabel;
class Transform;

struct ScreenRect {
    Vec2 min{0.0f}, max{0.0f};
    Vec2 size() const { return max - min; }
    // With `slack` pixels of rounding allowed on every side.
    bool contains(const ScreenRect& inner, float slack = 0.5f) const;
};

// The screen rectangle around a local rectangle of the transform's x-y plane; nullopt when any corner
// lies behind the camera.
std::optional<ScreenRect> projectRect(const Camera& camera, const Transform& transform, Vec2 min, Vec2 max);
std::optional<ScreenRect> screenRectOf(const Camera& camera, const Collider& collider);
std::optional<ScreenRect> screenRectOf(const Camera& camera, const TextLabel& label);
// Quads only (a panel, a button's picture).
std::optional<ScreenRect> screenRectOf(const Camera& camera, const MeshRenderer& mesh);

// What the scene shows now, through its main camera: every active control (an object with an enabled
// collider, tiles left out) and every active label with text. A label names its panel: the first of
// its ancestors' children called "panel" or "...Panel", else the nearest ancestor with a quad, else
// none (the window); and its button (the area that takes the taps), when its parent takes taps.
struct LayoutItem {
    enum class Kind { Control, Label };
    Kind kind = Kind::Control;
    std::string name;
    ScreenRect rect;
    std::optional<ScreenRect> panel;
    std::string panelName;
    std::optional<ScreenRect> button;
    float characterSize = 0.0f; // labels: the fitted line height in pixels
};
std::vector<LayoutItem> layoutReport(Engine& engine);
// The report as JSON in CSS-like units: x, y from the top left, for the page's hook.
std::string layoutReportJson(Engine& engine, Vec2 screenToCss);

} // namespace scene
