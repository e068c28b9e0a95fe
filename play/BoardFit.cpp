#include "play/BoardFit.h"

#include "play/LevelModel.h"
#include "scene/Camera.h"
#include "scene/GameObject.h"
#include "scene/MeshRenderer.h"
#include "scene/SceneTree.h"
#include "scene/ScreenBounds.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A turn is sampled every this many degrees over the whole circle (either way, from either side).
constexpr int kTurnStep = 10;

// The convex outline of points in a plane (monotone chain), corners only.
std::vector<scene::Vec2> outline(std::vector<scene::Vec2> p) {
    std::sort(p.begin(), p.end(),
              [](scene::Vec2 a, scene::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    const auto cross = [](scene::Vec2 o, scene::Vec2 a, scene::Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<scene::Vec2> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0.0f) --k;
        hull[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0.0f) --k;
        hull[k++] = p[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

scene::Quat turnBy(float degrees) {
    return glm::angleAxis(glm::radians(degrees), scene::Vec3(0.0f, 0.0f, 1.0f));
}

float highest(const std::vector<scene::Vec3>& points, scene::Quat q) {
    float top = -1e30f;
    for (const scene::Vec3& p : points) top = std::max(top, (q * p).y);
    return top;
}

// The points of every sampled turn angle, turned, tilted and receded, in camera space at scale 1.
std::vector<scene::Vec3> sweep(const Lens& view, const std::vector<scene::Vec3>& points, scene::Quat tilt) {
    std::vector<scene::Vec3> out;
    out.reserve(points.size() * static_cast<std::size_t>(360 / kTurnStep));
    const float rest = BoardFit::restTop(points, tilt);
    for (int a = -180; a < 180; a += kTurnStep) {
        const scene::Quat turn = turnBy(static_cast<float>(a));
        const scene::Vec3 drop(0.0f, BoardFit::rise(points, turn, tilt, rest), 0.0f);
        const scene::Quat q = turn * tilt;
        for (const scene::Vec3& p : points) out.push_back(view.toCamera * (q * p - drop));
    }
    return out;
}

// Bounds of base + scale * v over the swept points; nullopt when one is behind the eye.
std::optional<ScreenBox> boundsOf(const Lens& view, const std::vector<scene::Vec3>& swept, scene::Vec3 base,
                                  float scale) {
    ScreenBox r = ScreenBox::empty();
    scene::Vec2 px;
    for (const scene::Vec3& v : swept) {
        if (!view.pixel(base + scale * v, px)) return std::nullopt;
        r.add(px);
    }
    return r;
}

} // namespace

Lens::Lens(const scene::Camera& camera)
    : toCamera(glm::inverse(camera.transform().rotation())), toWorld(camera.transform().rotation()),
      eye(camera.transform().position()) {
    const scene::Vec3 middle = camera.worldToScreenPoint(eye + toWorld * scene::Vec3(0.0f, 0.0f, 1.0f));
    const scene::Vec3 corner = camera.worldToScreenPoint(eye + toWorld * scene::Vec3(1.0f, 1.0f, 1.0f));
    centre = {middle.x, middle.y};
    focal = scene::Vec2(corner.x, corner.y) - centre;
    if (std::abs(focal.x) < 1e-6f) focal.x = 1.0f;
    if (std::abs(focal.y) < 1e-6f) focal.y = 1.0f;
}

std::optional<ScreenBox> BoardFit::quadBounds(const scene::Camera& camera, const scene::GameObject& object) {
    const auto* mesh = object.getComponent<scene::MeshRenderer>();
    const auto r = mesh ? scene::screenRectOf(camera, *mesh) : std::nullopt;
    if (!r) return std::nullopt;
    return ScreenBox{r->min, r->max};
}

ScreenBox BoardFit::freeRect(const scene::SceneTree& tree, const scene::Camera& camera, float margin,
                             const scene::SafeInsets& insets) {
    const scene::Vec2 screen = camera.screenSize();
    // Pixels y up: the top inset comes off the top.
    ScreenBox r{{insets.left, insets.bottom}, {screen.x - insets.right, screen.y - insets.top}};
    // Each bar takes the side of the screen it stands on: of the four ways to cut it off, the one
    // that leaves the most.
    for (const char* name : {kTopPanel, kBottomPanel}) {
        const scene::GameObject* panel = tree.find(name);
        const auto b = panel ? quadBounds(camera, *panel) : std::nullopt;
        if (!b || b->max.x <= r.min.x || b->min.x >= r.max.x || b->max.y <= r.min.y || b->min.y >= r.max.y)
            continue;
        ScreenBox best = r, cut = r;
        float bestArea = -1.0f;
        auto consider = [&](const ScreenBox& c) {
            const float area = std::max(0.0f, c.width()) * std::max(0.0f, c.height());
            if (area > bestArea) bestArea = area, best = c;
        };
        cut = r, cut.max.y = std::min(r.max.y, b->min.y), consider(cut);
        cut = r, cut.min.y = std::max(r.min.y, b->max.y), consider(cut);
        cut = r, cut.min.x = std::max(r.min.x, b->max.x), consider(cut);
        cut = r, cut.max.x = std::min(r.max.x, b->min.x), consider(cut);
        r = best;
    }
    r.min += scene::Vec2(margin);
    r.max -= scene::Vec2(margin);
    if (r.max.y < r.min.y) r.min.y = r.max.y = (r.min.y + r.max.y) * 0.5f;
    if (r.max.x < r.min.x) r.min.x = r.max.x = (r.min.x + r.max.x) * 0.5f;
    return r;
}

std::vector<scene::Vec3> BoardFit::corners(const LevelModel& model) {
    const Board& board = model.board();
    const BoardGeometry& g = board.geometry();
    const scene::Vec3 half(g.xSize * 0.5f, g.ySize * 0.5f, g.zSize * 0.5f);
    // Every corner, grouped by depth along the turn's axis (to a tenth of a millimetre of board).
    std::map<long, std::vector<scene::Vec2>> slices;
    std::map<long, float> depthOf;
    for (const LevelModel::Tile& t : model.tiles()) {
        const TilePosition p = board.position(t.cell);
        for (float z : {p.z - half.z, p.z + half.z}) {
            const long key = std::lround(z * 1e4f);
            depthOf.emplace(key, z);
            for (float x : {-half.x, half.x})
                for (float y : {-half.y, half.y}) slices[key].push_back({p.x + x, p.y + y});
        }
    }
    // A point that stands out of the board's hull stands out of its own slice's outline too: the
    // outlines keep every point a projection can be bounded by, for any camera and any turn.
    std::vector<scene::Vec3> out;
    for (auto& [key, points] : slices)
        for (const scene::Vec2& p : outline(points)) out.push_back({p.x, p.y, depthOf[key]});
    return out;
}

float BoardFit::restTop(const std::vector<scene::Vec3>& points, scene::Quat tilt) {
    if (points.empty()) return 0.0f;
    return std::max(highest(points, tilt), highest(points, turnBy(180.0f) * tilt));
}

float BoardFit::rise(const std::vector<scene::Vec3>& points, scene::Quat turn, scene::Quat tilt, float rest) {
    if (points.empty()) return 0.0f;
    return std::max(0.0f, highest(points, turn * tilt) - rest);
}

ScreenBox BoardFit::project(const scene::Camera& camera, const std::vector<scene::Vec3>& points,
                            scene::Quat turn, scene::Quat tilt, float scale, scene::Vec3 place) {
    ScreenBox r = ScreenBox::empty();
    for (const scene::Vec3& p : points) {
        const scene::Vec3 s = camera.worldToScreenPoint(place + turn * (tilt * (p * scale)));
        r.add({s.x, s.y});
    }
    return r;
}

std::optional<BoardFit::Placement> BoardFit::fit(const scene::Camera& camera,
                                                 const std::vector<scene::Vec3>& points, scene::Quat tilt,
                                                 scene::Vec3 base, const ScreenBox& rect) {
    if (points.empty() || rect.width() <= 0.0f || rect.height() <= 0.0f) return std::nullopt;
    const Lens view(camera);
    const std::vector<scene::Vec3> swept = sweep(view, points, tilt);

    // The place that centres the swept board in the rectangle at this scale, and whether it fits there.
    // A move across the view shifts every point by nearly the same pixels: two corrections suffice.
    auto placed = [&](float scale, scene::Vec3& place) {
        place = base;
        for (int i = 0; i < 3; ++i) {
            const scene::Vec3 c = view.local(place);
            const auto b = boundsOf(view, swept, c, scale);
            if (!b) return false;
            const scene::Vec2 off = rect.centre() - b->centre();
            if (i == 2 || (std::abs(off.x) < 0.05f && std::abs(off.y) < 0.05f)) return rect.holds(*b);
            place += view.toWorld * scene::Vec3(off * view.perPixel(c.z), 0.0f);
        }
        return false;
    };

    scene::Vec3 place;
    float lo = 0.0f, hi = 1.0f;
    while (placed(hi, place) && hi < 1e4f) {
        lo = hi;
        hi *= 2.0f;
    }
    for (int i = 0; i < 20; ++i) {
        const float mid = (lo + hi) * 0.5f;
        if (placed(mid, place))
            lo = mid;
        else
            hi = mid;
    }
    if (lo <= 0.0f) lo = hi * 1e-3f;
    placed(lo, place);
    return Placement{place, lo};
}
