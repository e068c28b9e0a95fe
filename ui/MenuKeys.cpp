/*
 * Lets keys drive buttons that are otherwise picked by pointer. Each frame with the focus shown,
 * or with a handled key pressed, update rebuilds the list of reachable buttons, finds the focused
 * one in it, then moves the focus or queues a press at that button's screen point. Focus and frame
 * are kept as handles and resolved on use, because dialogs and scene changes can destroy the
 * objects behind them. The frame is a child of the focused button, built anew for each button it
 * moves to.
 */
#include "ui/MenuKeys.h"

#include "play/FocusStep.h"
#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/MeshRenderer.h"
#include "scene/RenderWorld.h"

#include <algorithm>

namespace {

// Between the button's edge and the frame, in the button's own units.
constexpr float kMargin = 0.03f;

// A pick may return a child of the button, such as a part with its own collider, so the search
// climbs the parents. A null hit gives false.
bool isWithin(const scene::GameObject* hit, const scene::GameObject* button) {
    for (const scene::GameObject* o = hit; o; o = o->parent())
        if (o == button) return true;
    return false;
}

// A quad collider wins over a box, and a button with neither is framed as a unit square.
scene::Vec2 sizeOf(const scene::GameObject& button) {
    if (const auto* quad = button.getComponent<scene::QuadCollider>()) return quad->size;
    if (const auto* box = button.getComponent<scene::BoxCollider>()) return {box->size.x, box->size.y};
    return {1.0f, 1.0f};
}

} // namespace

void MenuKeys::configure(scene::ComponentConfig& config) {
    config.read("buttons", buttons_);
    config.read("leftRight", leftRight_);
    config.tmpl("frame", frameTemplate_);
}

void MenuKeys::setup() {
    camera_ = mainCamera();
    if (!frameTemplate_) frameTemplate_ = loadTemplate("blocks/focusFrame");
}

// Walks the tree depth first and drops a whole branch at an inactive or dying object. The caller
// must have checked camera_, which is used here without a test.
void MenuKeys::collect(scene::GameObject& object, std::vector<Reachable>& out, std::size_t nameIndex) const {
    if (!object.activeSelf() || object.dying()) return;
    if (object.name() == buttons_[nameIndex]) {
        const scene::Vec3 s = camera_->worldToScreenPoint(object.transform().position());
        // The button must lie in front of the camera, and a pick at its own screen point must land
        // on it or a descendant; a button whose centre is covered by something else is left out.
        if (s.z > 0.0f && isWithin(engine().world().pick(*camera_, {s.x, s.y}), &object))
            out.push_back({&object, {s.x, s.y}});
    }
    for (scene::GameObject* child : object.children()) collect(*child, out, nameIndex);
}

std::vector<MenuKeys::Reachable> MenuKeys::reachable() const {
    std::vector<Reachable> out;
    if (!camera_) return out;
    // Names form the outer loop, so the focus order follows the configured list first and the
    // scene tree second: every match of the first name comes before any match of the second.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        for (scene::GameObject* root : scene().roots()) collect(*root, out, i);
    return out;
}

scene::GameObject* MenuKeys::focused() const {
    return shown_ ? scene().resolve(focus_) : nullptr;
}

void MenuKeys::update() {
    const scene::Input& in = input();
    using scene::Key;
    // A finger or a click (not the press this component made): back to touch.
    if ((in.primaryPressed() && !in.syntheticPress()) || in.touchCount() > 0) {
        shown_ = false;
        hideFrame();
        return;
    }
    // With leftRight_ off these keys do not count as key use either, so they neither move the
    // frame nor make it appear.
    const bool left = leftRight_ && in.keyPressed(Key::Left);
    const bool right = leftRight_ && in.keyPressed(Key::Right);
    const bool up = in.keyPressed(Key::Up), down = in.keyPressed(Key::Down);
    const bool tab = in.keyPressed(Key::Tab);
    const bool press = in.keyPressed(Key::Enter) || in.keyPressed(Key::Space);
    const bool anyKey = left || right || up || down || tab || press;
    if (!shown_ && !anyKey) return;

    const std::vector<Reachable> all = reachable();
    auto at = std::find_if(all.begin(), all.end(),
                           [this](const Reachable& r) { return r.button == scene().resolve(focus_); });
    if (all.empty()) {
        // Nothing to press now (a scene change under way, a shuffle's lock): the frame waits.
        hideFrame();
        // Remembers the key although there is nothing to frame, so the frame appears as soon as a
        // button can be reached. The focus handle is kept too, and the same button gets its frame
        // back if it returns.
        if (anyKey) shown_ = true;
        return;
    }
    if (at == all.end() || !shown_) {
        // The first key, or the focused button went under a dialog: the first button takes the focus and
        // the key only shows it.
        shown_ = shown_ || anyKey;
        if (shown_) showFrame(all.front().button);
        return;
    }
    const int index = static_cast<int>(at - all.begin());
    int next = index;
    if (tab) {
        const int n = static_cast<int>(all.size());
        // Shift adds n - 1 instead of subtracting 1, which keeps the remainder from going
        // negative: with 4 buttons, Shift+Tab from 0 gives 3 % 4 = 3, and Tab from 3 gives 4 % 4 =
        // 0.
        next = (index + (in.keyHeld(Key::Shift) ? n - 1 : 1)) % n;
    } else if (left || right || up || down) {
        std::vector<scene::Vec2> points;
        for (const Reachable& r : all) points.push_back(r.point);
        // Arrows pressed in the same frame do not combine: left wins over right, right over up, up
        // over down.
        const int arrow = left ? 0 : right ? 1 : up ? 2 : 3;
        const int to = focus::step(points, at->point, focus::arrowDirection(arrow));
        // A negative result leaves the focus where it is.
        if (to >= 0) next = to;
    }
    if (press) {
        // Pressing wins over moving in the same frame: the click goes to the button focused so
        // far, and the computed move is dropped.
        input().queuePress(at->point);
        return;
    }
    showFrame(all[static_cast<std::size_t>(next)].button);
}

void MenuKeys::showFrame(scene::GameObject* button) {
    scene::GameObject* frame = scene().resolve(frame_);
    // A frame is sized for one button, so it is never moved to another; the old one is destroyed
    // and a new one fitted.
    if (frame && frame->parent() != button) {
        destroy(frame);
        frame = nullptr;
    }
    focus_ = button->handle();
    if (!frame && frameTemplate_) {
        frame = instantiate(*frameTemplate_, button->transform().position(), button->transform().rotation());
        if (!frame) return;
        frame->setName(kFrameName);
        frame->setParent(button, false);
        frame->transform().setLocalPosition(scene::Vec3(0.0f));
        frame->transform().setLocalRotation(scene::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        frame->transform().setLocalScale(scene::Vec3(1.0f));
        frame_ = frame->handle();
        // The bars of the template frame a unit square; here they frame the button's collider.
        const scene::Vec2 size = sizeOf(*button) + scene::Vec2(2.0f * kMargin);
        // Drawn over the button, whatever layer of the screen or dialog it is drawn in.
        const auto* look = button->getComponent<scene::MeshRenderer>();
        for (scene::GameObject* bar : frame->children()) {
            auto* mesh = bar->getComponent<scene::MeshRenderer>();
            if (!mesh) continue;
            if (look) {
                mesh->order = std::max(mesh->order, look->order + 1);
                mesh->overlay = look->overlay;
            }
            const bool across = bar->name() == "n" || bar->name() == "s";
            const float t = across ? mesh->size.y : mesh->size.x;
            const scene::Vec3 p = bar->transform().localPosition();
            const float sign = (across ? p.y : p.x) < 0.0f ? -1.0f : 1.0f;
            if (across) {
                // The bars across run past both sides by their thickness to close the corners. For
                // a 1 by 0.5 collider and t = 0.02, the inner size is 1.06 by 0.56: these bars are
                // 1.10 long at y = ±0.29, the upright ones 0.56 long at x = ±0.54.
                mesh->size = {size.x + 2.0f * t, t, mesh->size.z};
                bar->transform().setLocalPosition({0.0f, sign * (size.y + t) * 0.5f, p.z});
            } else {
                mesh->size = {t, size.y, mesh->size.z};
                bar->transform().setLocalPosition({sign * (size.x + t) * 0.5f, 0.0f, p.z});
            }
        }
        engine().world().touchVisuals();
    }
    if (frame) frame->setActive(true);
}

void MenuKeys::hideFrame() {
    if (scene::GameObject* frame = scene().resolve(frame_)) destroy(frame);
    frame_ = {};
}
