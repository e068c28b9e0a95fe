/*
 * Works out where colliders, labels and quads land on the screen and reports it for layout checks.
 * Each shape is reduced to local corner points, which go through the object's transform and the
 * camera into one upright rectangle; a shape that can't be projected gives no value. layoutReport
 * gathers active controls first, then labels with the panel and button they belong to, and
 * layoutReportJson turns that list into scaled JSON with y counted from the top.
 */
#include "scene/ScreenBounds.h"

#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"
#include "scene/MeshRenderer.h"
#include "scene/TextLabel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// Colliders of objects with this tag are left out of the report's controls.
constexpr const char* kTileTag = "block";

std::optional<ScreenRect> projectPoints(const Camera& camera, const Transform& t, const Vec3* points,
                                        int count) {
    // Starts inside out, so that the first point sets both corners. Callers must pass at least one
    // point.
    ScreenRect r{Vec2(INFINITY), Vec2(-INFINITY)};
    for (int i = 0; i < count; ++i) {
        const Vec3 s = camera.worldToScreenPoint(t.transformPoint(points[i]));
        // One point with no positive depth rejects the whole shape, since its projection would not
        // give a usable rectangle.
        if (s.z <= 0.0f) return std::nullopt;
        r.min = glm::min(r.min, Vec2(s));
        r.max = glm::max(r.max, Vec2(s));
    }
    return r;
}

// Case matters, and the suffix needs something before it: "ScorePanel" matches, while "Panel" and
// "sidepanel" don't.
bool isPanelName(const std::string& name) {
    return name == "panel" || (name.size() > 5 && name.compare(name.size() - 5, 5, "Panel") == 0);
}

const MeshRenderer* quadOf(const GameObject& o) {
    const auto* mesh = o.getComponent<MeshRenderer>();
    return mesh && mesh->mesh == MeshKind::Quad ? mesh : nullptr;
}

bool active(const Component& c) {
    return !c.dying() && c.enabled() && !c.gameObject().dying() && c.gameObject().activeInHierarchy();
}

} // namespace

// slack widens the outer rectangle on every side: with a slack of 2, an inner span of -1 to 101
// still fits in 0 to 100. A negative slack asks for a margin instead.
bool ScreenRect::contains(const ScreenRect& inner, float slack) const {
    return inner.min.x >= min.x - slack && inner.min.y >= min.y - slack && inner.max.x <= max.x + slack &&
           inner.max.y <= max.y + slack;
}

std::optional<ScreenRect> projectRect(const Camera& camera, const Transform& t, Vec2 lo, Vec2 hi) {
    // All four corners are needed, because under rotation or perspective any of them may be the
    // outermost on screen.
    const Vec3 corners[4] = {{lo.x, lo.y, 0.0f}, {hi.x, lo.y, 0.0f}, {lo.x, hi.y, 0.0f}, {hi.x, hi.y, 0.0f}};
    return projectPoints(camera, t, corners, 4);
}

std::optional<ScreenRect> screenRectOf(const Camera& camera, const Collider& collider) {
    const Transform& t = collider.transform();
    if (const auto* quad = dynamic_cast<const QuadCollider*>(&collider)) {
        const Vec2 c(quad->center);
        return projectRect(camera, t, c - quad->size * 0.5f, c + quad->size * 0.5f);
    }
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        Vec3 corners[8];
        // The low three bits of i choose the signs of x, y and z. For size (2, 4, 6) around a zero
        // center, i = 5 gives (1, -2, 3).
        for (int i = 0; i < 8; ++i)
            corners[i] =
                box->center +
                box->size * 0.5f * Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        return projectPoints(camera, t, corners, 8);
    }
    // Other collider shapes have no rectangle, so layoutReport leaves them out.
    return std::nullopt;
}

std::optional<ScreenRect> screenRectOf(const Camera& camera, const TextLabel& label) {
    const TextLabel::Bounds b = label.localBounds();
    // Without lines there are no bounds worth projecting.
    if (b.lines == 0) return std::nullopt;
    return projectRect(camera, label.transform(), b.min, b.max);
}

std::optional<ScreenRect> screenRectOf(const Camera& camera, const MeshRenderer& mesh) {
    if (mesh.mesh != MeshKind::Quad) return std::nullopt;
    const Vec2 half(mesh.size.x * 0.5f, mesh.size.y * 0.5f);
    return projectRect(camera, mesh.transform(), -half, half);
}

std::vector<LayoutItem> layoutReport(Engine& engine) {
    std::vector<LayoutItem> items;
    const Camera* camera = engine.world().mainCamera();
    if (!camera) return items;
    for (const Collider* c : engine.world().colliders()) {
        if (!active(*c) || c->gameObject().tag() == kTileTag) continue;
        if (auto r = screenRectOf(*camera, *c))
            items.push_back({LayoutItem::Kind::Control, c->gameObject().name(), *r, {}, {}, {}, 0.0f});
    }
    for (const TextLabel* label : engine.world().labels()) {
        if (!active(*label) || label->text().empty()) continue;
        const auto r = screenRectOf(*camera, *label);
        if (!r) continue;
        LayoutItem item{LayoutItem::Kind::Label, label->gameObject().name(), *r, {}, {}, {}, 0.0f};
        const GameObject* nearestQuad = nullptr;
        // Climbs from the label's parent and looks for a panel quad among each ancestor's
        // children, so the closest level wins. A panel that can't be projected leaves item.panel
        // empty and the climb goes on.
        for (const GameObject* a = label->gameObject().parent(); a && !item.panel; a = a->parent()) {
            for (const GameObject* child : a->children())
                if (isPanelName(child->name()) && quadOf(*child)) {
                    item.panel = screenRectOf(*camera, *quadOf(*child));
                    item.panelName = child->name();
                    break;
                }
            if (!nearestQuad && quadOf(*a)) nearestQuad = a;
        }
        // Used only when no ancestor level gave a panel. For a label on a quad button in a dialog
        // that also holds a "DialogPanel" quad, the panel is therefore DialogPanel, not the
        // button.
        if (!item.panel && nearestQuad) {
            item.panel = screenRectOf(*camera, *quadOf(*nearestQuad));
            item.panelName = nearestQuad->name();
        }
        // Looks at the direct parent alone; a collider further up doesn't make the label a
        // button's.
        if (const GameObject* parent = label->gameObject().parent())
            if (const Collider* hit = parent->getComponent<Collider>())
                item.button = screenRectOf(*camera, *hit);
        // The line height on screen: the fitted size through the label's scale and the camera.
        const TextLabel::Bounds b = label->localBounds();
        // The projected height covers all lines, so it is shared out: three lines spanning 90
        // pixels give 30.
        const float lines = static_cast<float>(std::max(b.lines, 1));
        if (auto h = projectRect(*camera, label->transform(), Vec2(0.0f, b.min.y), Vec2(0.0f, b.max.y)))
            item.characterSize = h->size().y / lines;
        items.push_back(std::move(item));
    }
    return items;
}

std::string layoutReportJson(Engine& engine, Vec2 toCss) {
    const float height = engine.platform().screenSize().y;
    auto rect = [&](const ScreenRect& r) {
        // Screen y grows upwards and the report's y downwards, so the top edge comes from max.y.
        // With height 600, a rectangle from y 500 to 580 and a scale of 0.5, y is 10 and h is 40.
        return nlohmann::json{{"x", r.min.x * toCss.x},
                              {"y", (height - r.max.y) * toCss.y},
                              {"w", r.size().x * toCss.x},
                              {"h", r.size().y * toCss.y}};
    };
    nlohmann::json out = nlohmann::json::array();
    for (const LayoutItem& item : layoutReport(engine)) {
        nlohmann::json j = rect(item.rect);
        j["name"] = item.name;
        j["kind"] = item.kind == LayoutItem::Kind::Control ? "control" : "label";
        // panel and button keys are left out when there is no value, so readers must test for
        // them.
        if (item.panel) {
            j["panel"] = rect(*item.panel);
            j["panelName"] = item.panelName;
        }
        if (item.button) j["button"] = rect(*item.button);
        if (item.kind == LayoutItem::Kind::Label) j["lineHeight"] = item.characterSize * toCss.y;
        out.push_back(std::move(j));
    }
    // dump throws on strings that aren't valid UTF-8, so object names have to be.
    return out.dump();
}

} // namespace scene
