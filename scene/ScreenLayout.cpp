/*
 * Turns the placement rules of a scene file into positions, scales and camera angles that suit the
 * current window. Each component reads a rule, and perhaps a second one for landscape, in
 * configure, and joins the engine's LayoutPass through enlistPart, which marks the pass dirty.
 * LayoutPass::update then applies the ViewFits first, because they set the field of view and lens
 * shift from which visibleArea works, and after them the ScreenLayouts from the root down. Both
 * kinds of apply start again from a stored base, so running the pass many times gives the same
 * result as running it once.
 */
#include "scene/ScreenLayout.h"

#include "scene/Camera.h"
#include "scene/ComponentConfig.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace scene {

namespace {

using Anchor = LayoutRule::Anchor;
using Fill = LayoutRule::Fill;

struct Named {
    const char* name;
    Anchor anchor;
};
// The failure message for "anchor" in readRule spells out these names, so a change here needs the
// same change there.
constexpr Named kAnchors[] = {{"center", Anchor::Center},
                              {"top", Anchor::Top},
                              {"bottom", Anchor::Bottom},
                              {"left", Anchor::Left},
                              {"right", Anchor::Right},
                              {"topLeft", Anchor::TopLeft},
                              {"topRight", Anchor::TopRight},
                              {"bottomLeft", Anchor::BottomLeft},
                              {"bottomRight", Anchor::BottomRight}};

// Reads one rule's fields through `get` (the field's JSON or nullptr); `fail` throws.
template <class Get, class Fail> void readRule(LayoutRule& r, bool camera, Get get, Fail fail) {
    // An absent key leaves `out` as it was, which is how a landscape rule keeps the first rule's
    // values. The value is dereferenced right after the check, so `fail` must not return.
    auto number = [&](const char* key, float& out, float least) {
        if (const nlohmann::json* v = get(key)) {
            const auto f = finiteFloat(*v);
            if (!f || *f < least) fail(key, "expected a number of at least " + std::to_string(least));
            out = *f;
        }
    };
    auto pair = [&](const char* key, Vec2& out, float least) {
        if (const nlohmann::json* v = get(key)) {
            if (!v->is_array() || v->size() != 2) fail(key, "expected [x, y]");
            for (int i = 0; i < 2; ++i) {
                const auto f = finiteFloat((*v)[static_cast<size_t>(i)]);
                if (!f || *f < least) fail(key, "expected two numbers");
                out[i] = *f;
            }
        }
    };
    pair("size", r.size, 0.0f);
    number("margin", r.margin, 0.0f);
    // A camera rule asks only for size, margin and distance. Keys not asked for here are the ones
    // readRules later rejects under "landscape".
    if (camera) {
        number("distance", r.distance, 0.0f);
        return;
    }
    // The centre may be negative, so the bound is just a very low floor.
    pair("center", r.center, -1e9f);
    number("maxScale", r.maxScale, 0.0f);
    number("minHeight", r.minHeight, 0.0f);
    if (const nlohmann::json* v = get("anchor")) {
        // A value that is not a string takes the same path as an unknown name and ends in the
        // failure below.
        const auto* it = v->is_string() ? std::find_if(std::begin(kAnchors), std::end(kAnchors),
                                                       [&](const Named& n) { return *v == n.name; })
                                        : std::end(kAnchors);
        if (it == std::end(kAnchors))
            fail("anchor",
                 "expected center, top, bottom, left, right, topLeft, topRight, bottomLeft or bottomRight");
        r.anchor = it->anchor;
    }
    if (const nlohmann::json* v = get("fill")) {
        // A value that is not a string equals none of these names and so ends in the last branch.
        if (*v == "none")
            r.fill = Fill::None;
        else if (*v == "width")
            r.fill = Fill::Width;
        else if (*v == "height")
            r.fill = Fill::Height;
        else if (*v == "both")
            r.fill = Fill::Both;
        else
            fail("fill", "expected none, width, height or both");
    }
}

// Fills the owner's `rule` from the component's own fields and, when "landscape" is given, a
// complete second rule beside it. Failures in the second one are reported with the prefix
// "landscape.".
template <class Owner> void readRules(Owner& owner, ComponentConfig& config, bool camera) {
    auto fail = [&config](const std::string& key, const std::string& why) { config.fail(key, why); };
    readRule(
        owner.rule, camera, [&config](const char* key) { return config.raw(key); }, fail);
    const nlohmann::json* wide = config.raw("landscape");
    if (!wide) return;
    if (!wide->is_object()) config.fail("landscape", "expected an object of placement fields");
    // The wide rule starts from the first one: it gives only what changes.
    LayoutRule rule = owner.rule;
    // The keys readRule asked for and found. It has to be filled before the loop below, which
    // takes every other key in the object as unknown.
    std::vector<std::string> seen;
    readRule(
        rule, camera,
        [&](const char* key) -> const nlohmann::json* {
            auto it = wide->find(key);
            if (it == wide->end()) return nullptr;
            seen.emplace_back(key);
            return &*it;
        },
        [&](const std::string& key, const std::string& why) { config.fail("landscape." + key, why); });
    for (const auto& [key, value] : wide->items())
        if (std::find(seen.begin(), seen.end(), key) == seen.end())
            config.fail(SceneFileFault::UnknownField, "landscape." + key, "not a placement field");
    // Stored last, once the fields have been read and the unknown keys ruled out.
    owner.landscape = rule;
}

bool isLeft(Anchor a) {
    return a == Anchor::Left || a == Anchor::TopLeft || a == Anchor::BottomLeft;
}
bool isRight(Anchor a) {
    return a == Anchor::Right || a == Anchor::TopRight || a == Anchor::BottomRight;
}
bool isTop(Anchor a) {
    return a == Anchor::Top || a == Anchor::TopLeft || a == Anchor::TopRight;
}
bool isBottom(Anchor a) {
    return a == Anchor::Bottom || a == Anchor::BottomLeft || a == Anchor::BottomRight;
}

// Counts the ancestors: 0 for a root, 1 for its child. LayoutPass::update sorts by it.
int depthOf(const GameObject& o) {
    int depth = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}

} // namespace

// --- ScreenLayout ----------------------------------------------------------------------------------------

void ScreenLayout::configure(ComponentConfig& config) {
    readRules(*this, config, false);
}

void enlistPart(Engine& engine, ScreenLayout& layout) {
    engine.layout().enlist(layout);
}

// The second rule counts only when the file gave one and the loader reports landscape; otherwise
// the first rule serves both ways up.
const LayoutRule& ScreenLayout::current() const {
    return landscape && engine().loader().landscape() ? *landscape : rule;
}

void ScreenLayout::apply(const Camera& camera) {
    Transform& t = transform();
    Vec3 position, scale;
    // Without a placement from the file, the one found on the first pass becomes the base.
    // `based_` keeps later passes from taking an already fitted scale as the base and shrinking or
    // growing it again.
    if (!engine().loader().filePlacement(gameObject(), position, scale)) {
        if (!based_) {
            basePosition_ = t.localPosition();
            baseScale_ = t.localScale();
            based_ = true;
        }
        position = basePosition_;
        scale = baseScale_;
    }
    // Put back before anything is measured, since transformPoint and lossyScale below must see the
    // unfitted placement.
    t.setLocalPosition(position);
    t.setLocalScale(scale);
    const LayoutRule& r = current();
    // A rule without a size only restores the base placement.
    if (r.size.x <= 0.0f && r.size.y <= 0.0f) return;

    const Vec3 eye = camera.transform().position();
    const Quat look = camera.transform().rotation();
    const Quat toCamera = glm::inverse(look);
    // The rectangle's centre in camera space, where z is the depth in front of the camera. At or
    // behind the camera there is no visible area to fit to, so the object stays at its base.
    const Vec3 centre = toCamera * (t.transformPoint(Vec3(r.center, 0.0f)) - eye);
    if (centre.z <= 1e-4f) return;
    // World sizes, parents' scales included. The absolute value keeps a mirrored object from
    // giving a negative size.
    const Vec3 world = t.lossyScale();
    const float width = r.size.x * std::abs(world.x), height = r.size.y * std::abs(world.y);
    const LayoutPass::Area whole = LayoutPass::visibleArea(camera, centre.z, false);
    const LayoutPass::Area safe = LayoutPass::visibleArea(camera, centre.z, true);

    Vec2 target;
    if (r.fill != Fill::None) {
        // Stretched across the whole screen, safe area or not (a bar's panel runs under the notch), a
        // little past its edges, and never made smaller than the file has it.
        // A side bar (height) spans the screen's height and keeps its place across.
        constexpr float kBleed = 1.02f;
        const bool across = r.fill != Fill::Height, up = r.fill != Fill::Width;
        // With a width of 4 and a view 10 wide the factor is 1.02 * 10 / 4 = 2.55; with a width of
        // 20 it would be 0.51, so 1 is used. A zero width is skipped, as it would be divided by.
        if (across && width > 0.0f) scale.x *= std::max(1.0f, kBleed * whole.size().x / width);
        if (up && height > 0.0f) scale.y *= std::max(1.0f, kBleed * whole.size().y / height);
        target = Vec2(across ? whole.centre().x : centre.x, up ? whole.centre().y : centre.y);
    } else {
        // The margin follows the x scale on both axes, so it is equally wide on all sides.
        const float margin = r.margin * std::abs(world.x);
        float room = INFINITY; // the largest scale the safe area holds
        // A safe area 6 wide holds a width of 4 with margins of 0.5 at 6 / (4 + 1) = 1.2. The
        // tighter axis decides, and an axis of size 0 sets no limit.
        if (width > 0.0f) room = std::min(room, safe.size().x / (width + 2.0f * margin));
        if (height > 0.0f) room = std::min(room, safe.size().y / (height + 2.0f * margin));
        float k = std::min(r.maxScale, room);
        if (r.minHeight > 0.0f && height > 0.0f) {
            // A thumb's size is the same on every screen: so many points, however many pixels a point is.
            const float pixels = height / whole.size().y * camera.screenSize().y;
            const float wanted = r.minHeight * engine().platform().pixelsPerPoint();
            if (pixels > 0.0f) k = std::min(std::max(k, wanted / pixels), room);
        }
        // Insets larger than the screen would make `room` negative, and a negative scale would
        // mirror the object.
        k = std::max(k, 0.0f);
        scale *= k;
        // Half sizes after scaling, margin included, so that the margin stays clear at the edge.
        // With a safe left edge at -5, width 4, margin 0.5 and k 1, a left anchor puts the centre
        // at -2.5.
        const float halfW = (width * 0.5f + margin) * k, halfH = (height * 0.5f + margin) * k;
        // An axis the anchor does not name stays centred; a corner anchor matches one test on each
        // axis.
        target = safe.centre();
        if (isLeft(r.anchor)) target.x = safe.min.x + halfW;
        if (isRight(r.anchor)) target.x = safe.max.x - halfW;
        if (isTop(r.anchor)) target.y = safe.max.y - halfH;
        if (isBottom(r.anchor)) target.y = safe.min.y + halfH;
    }
    // Set before `landed` is read: scaling works about the object's origin, so it shifts a
    // rectangle whose centre lies elsewhere.
    t.setLocalScale(scale);
    // Moved so that the rectangle's centre lands on the target at the depth it had.
    const Vec3 landed = t.transformPoint(Vec3(r.center, 0.0f));
    const Vec3 wanted = eye + look * Vec3(target, centre.z);
    t.setPosition(t.position() + (wanted - landed));
}

// --- ViewFit ---------------------------------------------------------------------------------------------

void ViewFit::configure(ComponentConfig& config) {
    readRules(*this, config, true);
    // Only the first rule is checked here. A landscape rule may still set the distance to 0, which
    // apply handles.
    if (rule.distance <= 0.0f) config.fail("distance", "expected the distance of the design rectangle");
}

void enlistPart(Engine& engine, ViewFit& fit) {
    engine.layout().enlist(fit);
}

const LayoutRule& ViewFit::current() const {
    return landscape && engine().loader().landscape() ? *landscape : rule;
}

void ViewFit::apply() {
    Camera* camera = gameObject().getComponent<Camera>();
    if (!camera) return;
    // Taken once, while the negative start value marks it as unset, because the last line but one
    // of this method overwrites the camera's angle.
    if (baseFieldOfView_ < 0.0f) baseFieldOfView_ = camera->fieldOfView;
    const Vec2 screen = engine().platform().screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    const SafeInsets in = engine().platform().safeInsets();
    // The share of the screen left between the insets, held at 0.1 or more because it is divided
    // by below.
    const float wide = std::max(0.1f, 1.0f - (in.left + in.right) / screen.x);
    const float high = std::max(0.1f, 1.0f - (in.top + in.bottom) / screen.y);
    const LayoutRule& r = current();
    const float aspect = screen.x / screen.y;
    // The design rectangle fills the safe area's height or its width, whichever it meets first.
    float half = std::tan(glm::radians(baseFieldOfView_) * 0.5f);
    // Without a distance or a size the base angle stands. Otherwise the larger half-tangent wins,
    // so both axes fit: a 10 by 10 rectangle at distance 5 needs 1 for its height, but 2 for its
    // width at aspect 0.5, giving about 127 degrees.
    if (r.distance > 0.0f && (r.size.x > 0.0f || r.size.y > 0.0f))
        half = std::max((r.size.y + 2.0f * r.margin) / (2.0f * r.distance * high),
                        (r.size.x + 2.0f * r.margin) / (2.0f * r.distance * aspect * wide));
    camera->fieldOfView = glm::degrees(2.0f * std::atan(half));
    // Moves the view's axis to the middle of the safe area. A left inset of 100 on a width of 1000
    // gives 0.1; visibleArea then turns the safe span -0.8 to 1 into -0.9 to 0.9, even on both
    // sides.
    camera->lensShift = Vec2((in.left - in.right) / screen.x, (in.bottom - in.top) / screen.y);
}

// --- LayoutPass ------------------------------------------------------------------------------------------

void LayoutPass::enlist(ScreenLayout& layout) {
    // The list holds plain pointers and owns nothing; dropDead takes out the dying ones.
    layouts_.push_back(&layout);
    dirty_ = true;
}

void LayoutPass::enlist(ViewFit& fit) {
    fits_.push_back(&fit);
    dirty_ = true;
}

LayoutPass::Area LayoutPass::visibleArea(const Camera& camera, float depth, bool safe) {
    const Vec2 screen = camera.screenSize();
    const Vec2 half = camera.halfExtentAtUnitDistance() * depth;
    Vec2 lo(-1.0f), hi(1.0f); // normalized screen units
    // Insets are pixels and the normalized screen is 2 units across, hence the factor 2. A screen
    // of size 0 is not divided by.
    if (safe && screen.x > 0.0f && screen.y > 0.0f) {
        const SafeInsets in = camera.engine().platform().safeInsets();
        lo += Vec2(2.0f * in.left / screen.x, 2.0f * in.bottom / screen.y);
        hi -= Vec2(2.0f * in.right / screen.x, 2.0f * in.top / screen.y);
    }
    Area a;
    a.min = (lo - camera.lensShift) * half;
    a.max = (hi - camera.lensShift) * half;
    return a;
}

void LayoutPass::update() {
    const Vec2 screen = engine_.platform().screenSize();
    const SafeInsets insets = engine_.platform().safeInsets();
    if (!dirty_ && screen == screen_ && insets == insets_) return;
    // Comes before the loops below, so that no dying component is applied.
    dropDead();
    for (ViewFit* fit : fits_) fit->apply();
    const Camera* camera = engine_.world().mainCamera();
    if (!camera) {
        // Nothing to fit to yet (a scene whose camera comes later): tried again next time.
        dirty_ = !layouts_.empty();
        screen_ = screen;
        insets_ = insets;
        return;
    }
    screen_ = screen;
    insets_ = insets;
    dirty_ = false;
    // Parents first: a child's fit reads the scale its parent was given.
    std::stable_sort(layouts_.begin(), layouts_.end(), [](const ScreenLayout* a, const ScreenLayout* b) {
        return depthOf(a->gameObject()) < depthOf(b->gameObject());
    });
    for (ScreenLayout* layout : layouts_) layout->apply(*camera);
    engine_.world().touchVisuals();
}

// Looks into the components themselves, so it has to run while the dying ones still exist.
void LayoutPass::dropDead() {
    const auto dead = [](const Component* c) { return c->dying() || c->gameObject().dying(); };
    layouts_.erase(std::remove_if(layouts_.begin(), layouts_.end(), dead), layouts_.end());
    fits_.erase(std::remove_if(fits_.begin(), fits_.end(), dead), fits_.end());
}

void LayoutPass::clear() {
    layouts_.clear();
    fits_.clear();
    dirty_ = false;
    // No window has this size, so the next update lays out again even though `dirty_` is false.
    screen_ = Vec2(-1.0f);
}

} // namespace scene
