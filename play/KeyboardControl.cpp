#include "play/KeyboardControl.h"

#include "board/BoardGeometry.h"
#include "play/BoardView.h"
#include "play/BoardZoom.h"
#include "play/FocusStep.h"
#include "play/LevelController.h"
#include "scene/Camera.h"

void KeyboardControl::configure(scene::ComponentConfig& config) {
    config.tmpl("ring", ringTemplate_);
}

void KeyboardControl::setup() {
    controller_ = gameObject().getComponent<LevelController>();
    zoom_ = gameObject().getComponent<BoardZoom>();
    turner_ = find("LevelContainer");
    if (!ringTemplate_) ringTemplate_ = loadTemplate("blocks/focus");
}

scene::GameObject* KeyboardControl::ring() const {
    return scene().resolve(ring_);
}

bool KeyboardControl::turning() const {
    return turner_ && engine().loop().anyAnimationPlaying(*turner_);
}

std::vector<KeyboardControl::Spot> KeyboardControl::spots() const {
    std::vector<Spot> out;
    const LevelModel* model = controller_ ? controller_->model() : nullptr;
    const scene::Camera* camera = controller_ ? controller_->camera() : nullptr;
    if (!model || !camera) return out;
    const bool front = model->side() == Side::Front;
    const float up = (front ? 0.5f : -0.5f) * BoardGeometry::kYSize;
    for (const LevelModel::FreeTile& f : model->census().free) {
        if (!(front ? f.front : f.back)) continue;
        const scene::GameObject* tile = controller_->view().tile(f.number);
        if (!tile || tile->dying()) continue;
        const scene::Vec3 s = camera->worldToScreenPoint(tile->transform().transformPoint({0.0f, up, 0.0f}));
        if (s.z <= 0.0f) continue;
        out.push_back({f.number, {s.x, s.y}});
    }
    return out;
}

void KeyboardControl::update() {
    if (!controller_) return;
    const scene::Input& input = this->input();
    // A finger or the mouse: the player has gone back to touch.
    for (int i = 0; i < input.touchCount(); ++i)
        if (input.touch(i).phase == scene::TouchPhase::Began) shown_ = false;

    const LevelModel* model = controller_->model();
    if (model) {
        const bool frontUp = model->side() == Side::Front;
        if (sideKnown_ && frontUp != frontUp_) visible_ = false; // turned: found again once the turn ends
        frontUp_ = frontUp;
        sideKnown_ = true;
    }
    if (handleKeys()) {
        shown_ = true;
        // The gesture tutorial goes at the first tap or swipe anywhere; at the first key too.
        if (scene::GameObject* overlay = scene().findAny("Gestures"); overlay && overlay->activeSelf())
            scene::setShown(overlay, false);
    }
    placeRing();
}

bool KeyboardControl::handleKeys() {
    const scene::Input& in = input();
    using scene::Key;
    const auto pressed = [&in](Key k) { return in.keyPressed(k); };
    const bool control = in.keyHeld(Key::Control);
    const bool shift = in.keyHeld(Key::Shift);
    const bool arrow = pressed(Key::Left) || pressed(Key::Right) || pressed(Key::Up) || pressed(Key::Down);
    const bool choose = pressed(Key::Enter) || pressed(Key::Space);
    const bool turnKey = pressed(Key::Tab) || pressed(Key::PageUp) || pressed(Key::PageDown);
    const bool hint = !control && pressed(Key::H);
    const bool undo = (!control && pressed(Key::U)) || (control && pressed(Key::Z));
    const bool shuffle = !control && pressed(Key::S);
    if (!arrow && !choose && !turnKey && !hint && !undo && !shuffle) return false;
    // Under the lock every tap and button is held back; the dialog's own keys are MenuKeys'.
    if (controller_->boardLocked()) return true;

    if (turnKey) controller_->turnByKey(pressed(Key::PageUp) || (pressed(Key::Tab) && !shift));
    if (hint) {
        const auto before = controller_->lastHint();
        controller_->pressButtonByKey("help_button");
        // The ring goes to the pair shown, once the board stands (the hint may turn it first).
        if (controller_->lastHint() != before && controller_->lastHint()[0] >= 0) {
            wanted_ = controller_->lastHint()[0];
            visible_ = false;
        }
    }
    if (undo) controller_->pressButtonByKey("undo_button");
    if (shuffle) controller_->pressButtonByKey("shuffle_button");

    const bool firstKey = !shown_ || !visible_;
    if (arrow || choose) {
        if (firstKey || turning()) {
            // The first key only shows where the ring stands.
            if (!turning()) startFocus();
        } else if (choose) {
            controller_->pressTileByKey(controller_->view().tile(focused_));
        } else {
            for (int a = 0; a < 4; ++a)
                if (pressed(static_cast<Key>(static_cast<int>(Key::Left) + a)))
                    moveFocus(focus::arrowDirection(a));
        }
    }
    return true;
}

void KeyboardControl::startFocus() {
    const LevelModel* model = controller_->model();
    const auto all = spots();
    // The tile the player has selected, if it is free on the side up; else the one nearest the middle.
    if (model && model->selected())
        for (const Spot& s : all)
            if (s.number == *model->selected()) {
                focused_ = s.number;
                lastPoint_ = s.point;
                visible_ = true;
                return;
            }
    focusNearest(engine().platform().screenSize() * 0.5f);
}

void KeyboardControl::focusNearest(scene::Vec2 point) {
    const auto all = spots();
    std::vector<scene::Vec2> points;
    for (const Spot& s : all) points.push_back(s.point);
    const int i = focus::nearest(points, point);
    visible_ = i >= 0;
    if (i < 0) return;
    focused_ = all[static_cast<std::size_t>(i)].number;
    lastPoint_ = all[static_cast<std::size_t>(i)].point;
}

void KeyboardControl::moveFocus(scene::Vec2 direction) {
    const auto all = spots();
    std::vector<scene::Vec2> points;
    scene::Vec2 from = lastPoint_;
    for (const Spot& s : all) {
        points.push_back(s.point);
        if (s.number == focused_) from = s.point;
    }
    const int i = focus::step(points, from, direction);
    if (i < 0) return;
    focused_ = all[static_cast<std::size_t>(i)].number;
    lastPoint_ = all[static_cast<std::size_t>(i)].point;
}

void KeyboardControl::placeRing() {
    scene::GameObject* tile = nullptr;
    if (shown_ && !turning()) {
        // Still free on the side up? Otherwise the free tile nearest to where the ring stood.
        bool stillFree = false;
        for (const Spot& s : spots())
            if (s.number == focused_) {
                stillFree = true;
                lastPoint_ = s.point;
            }
        if (wanted_ >= 0) {
            for (const Spot& s : spots())
                if (s.number == wanted_) {
                    focused_ = s.number;
                    lastPoint_ = s.point;
                    visible_ = stillFree = true;
                }
            wanted_ = -1;
        }
        if (focused_ < 0)
            startFocus();
        else if (!stillFree || !visible_)
            focusNearest(lastPoint_);
        if (visible_) tile = controller_->view().tile(focused_);
    }
    visible_ = visible_ && tile;
    scene::GameObject* ring = this->ring();
    scene::GameObject* container = controller_->view().container();
    if (!tile || !container) {
        if (ring) ring->setActive(false);
        return;
    }
    // A zoomed board pans a newly focused tile into view (a finger's pan after that stays).
    if (zoom_ && focused_ != revealed_) {
        zoom_->reveal(*tile);
        revealed_ = focused_;
    }
    if (!ring && ringTemplate_) {
        ring = instantiate(*ringTemplate_, tile->transform().position(), tile->transform().rotation());
        if (!ring) return;
        ring->setName(kRingName);
        ring->setParent(container, false);
        ring_ = ring->handle();
    }
    if (!ring) return;
    // A sibling of the tiles with the tile's own placing: it turns, zooms and pans with the board, and a
    // tile that goes does not take the ring with it.
    // Written only when it moves: an idle level must not draw again for a ring standing still.
    scene::Transform& to = ring->transform();
    const scene::Transform& from = tile->transform();
    if (to.localPosition() != from.localPosition()) to.setLocalPosition(from.localPosition());
    if (to.localRotation() != from.localRotation()) to.setLocalRotation(from.localRotation());
    if (to.localScale() != from.localScale()) to.setLocalScale(from.localScale());
    ring->setActive(true);
}
