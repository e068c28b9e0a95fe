/*
 * Fits the board into the free rectangle and lets the player zoom and pan it from there. The fit
 * yields a resting placement; the zoom factor, the pan and the drop of a turn are kept apart from
 * it, and apply combines them into the transforms. Touches and the wheel are read at most once a
 * frame, by whichever of ownsTouch and update comes first, and they change the factor and pan,
 * which are then clamped to the rectangle. Update also steps the animation, follows a turn and
 * fits again when the screen, lens or bars change. Until a fit has succeeded, gestures do nothing.
 */
#include "play/BoardZoom.h"

#include "play/BoardView.h"
#include "play/LevelModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTurnerName = "LevelContainer";

// The speed is zero at both ends: t = 0.25 gives about 0.16 and t = 0.5 gives 0.5.
float easeInOut(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

void BoardZoom::setup() {
    find();
}

// Only pointers still null are looked up, so this can be called each frame until all three objects
// exist.
bool BoardZoom::find() {
    if (!camera_) camera_ = mainCamera();
    if (!turner_) turner_ = scene::Component::find(kTurnerName);
    if (!container_) container_ = scene::Component::find(BoardView::kContainerName);
    return camera_ && turner_ && container_;
}

// The floor keeps this usable as a divisor, as refit does with it.
float BoardZoom::pixelsPerPoint() const {
    return std::max(0.25f, engine().platform().pixelsPerPoint());
}

bool BoardZoom::turning() const {
    return turner_ && engine().loop().anyAnimationPlaying(*turner_);
}

// An animation on an ancestor moves a panel as well, so the whole chain of parents is asked.
bool BoardZoom::barsMoving() const {
    for (const char* name : {BoardFit::kTopPanel, BoardFit::kBottomPanel})
        for (const scene::GameObject* o = scene::Component::find(name); o; o = o->parent())
            if (engine().loop().anyAnimationPlaying(*o)) return true;
    return false;
}

// The corners, face height and tile size must be set before refit, which reads them.
void BoardZoom::fit(const LevelModel& model) {
    if (!find()) return;
    corners_ = BoardFit::corners(model);
    const BoardGeometry& g = model.board().geometry();
    faceHeight_ = g.levelSizeY;
    tileHalf_ = scene::Vec3(g.xSize, g.ySize, g.zSize) * 0.5f;
    refit(
        BoardFit::freeRect(scene(), *camera_, kMargin * pixelsPerPoint(), engine().platform().safeInsets()));
}

// Any zoom, pan or running animation is dropped. The rectangle, screen and lens are recorded even
// if no placement is found, so that update can tell when something has changed.
void BoardZoom::refit(const ScreenBox& rect) {
    rect_ = rect;
    fittedScreen_ = engine().platform().screenSize();
    const Lens lens(*camera_);
    fittedLens_ = {lens.centre, lens.focal};
    animation_.reset();
    factor_ = 1.0f;
    pan_ = scene::Vec3(0.0f);
    // The turner stands lower by the drop during a turn. Standing at 3 with a drop of 2, its rest
    // height is 5; without adding the drop back, the fit would take the lowered height for the
    // rest.
    const scene::Vec3 base(0.0f, turner_->transform().localPosition().y + drop_, 0.0f); // its height at rest
    placement_ = BoardFit::fit(*camera_, corners_, container_->transform().localRotation(), base, rect_);
    restTop_ = BoardFit::restTop(corners_, container_->transform().localRotation());
    tilePoints_ = 0.0f;
    if (!placement_) return;
    apply();
    // The face width at the height of the outer face, at rest.
    const float depth = lens.local(placement_->place).z - faceHeight_ * placement_->scale;
    // A tile 1 unit wide at scale 2, with 0.02 units per pixel, covers 100 pixels, or 50 points at
    // 2 pixels per point. Left at zero, the width makes maxFactor return 1.
    if (depth > 0.0f)
        tilePoints_ = 2.0f * tileHalf_.x * placement_->scale / lens.perPixel(depth).x / pixelsPerPoint();
}

// Tiles already kSmallTile points wide get no zoom. Below that, a tile a quarter as wide as
// kLargestTile may grow four times.
float BoardZoom::maxFactor() const {
    if (!placement_ || tilePoints_ <= 0.0f || tilePoints_ >= kSmallTile) return 1.0f;
    return std::max(1.0f, kLargestTile / tilePoints_);
}

// The placement is read and not changed, so the factor and pan always count from the fit and do
// not build up over repeated calls.
void BoardZoom::apply() {
    if (!placement_ || !container_ || !turner_) return;
    container_->transform().setLocalScale(scene::Vec3(placement_->scale * factor_));
    turner_->transform().setLocalPosition(placement_->place + pan_ - scene::Vec3(0.0f, drop_, 0.0f));
}

// The rise is measured at scale 1, so a rise of 0.5 at scale 2 and factor 1.5 lowers the board by
// 1.5.
void BoardZoom::recede() {
    if (!placement_ || !turner_ || !container_) return;
    drop_ = placement_->scale * factor_ *
            BoardFit::rise(corners_, turner_->transform().localRotation(),
                           container_->transform().localRotation(), restTop_);
    apply();
}

scene::Routine BoardZoom::followTurn() {
    following_ = true;
    // Routines run after the frame's animation step: the drop matches the angle drawn.
    do {
        recede();
        co_await scene::wait(0.0f);
    } while (turning());
    // The loop ends after the animation has stopped, so the final angle still needs its own drop.
    recede();
    following_ = false;
}

// Meets the ray with the plane of the outer face on the side up. The result is in the container's
// own space, so it names the same spot of the board after the scale or place changes. It is empty
// when the ray runs along the plane or the plane lies behind its origin.
std::optional<scene::Vec3> BoardZoom::boardPointUnder(scene::Vec2 screenPoint) const {
    if (!camera_ || !container_) return std::nullopt;
    const scene::Ray ray = camera_->screenPointToRay(screenPoint);
    const scene::Transform& t = container_->transform();
    const scene::Vec3 up = t.rotation() * scene::Vec3(0.0f, 1.0f, 0.0f);
    // The side up shows the face on the side of the container's +y or -y.
    const float side = up.y >= 0.0f ? 1.0f : -1.0f;
    const scene::Vec3 onFace = t.transformPoint({0.0f, side * faceHeight_, 0.0f});
    const float along = glm::dot(ray.direction, up);
    if (std::abs(along) < 1e-5f) return std::nullopt;
    // From 10 above the plane, looking straight down, this is -10 / -1 = 10.
    const float distance = glm::dot(onFace - ray.origin, up) / along;
    if (distance <= 0.0f) return std::nullopt;
    return scene::Vec3(t.worldToLocal() * scene::Vec4(ray.origin + ray.direction * distance, 1.0f));
}

// Converts a screen move to a world move at the depth of the given point, or to none if that is
// not in front of the eye. Dropping y can leave the move short when the view is tilted, so callers
// measure again and repeat.
scene::Vec3 BoardZoom::worldPerPixel(scene::Vec2 pixels, scene::Vec3 at) const {
    const Lens lens(*camera_);
    const float depth = lens.local(at).z;
    if (depth <= 0.0f) return scene::Vec3(0.0f);
    scene::Vec3 world = lens.toWorld * scene::Vec3(pixels * lens.perPixel(depth), 0.0f);
    world.y = 0.0f; // the board moves across the view, never nearer
    return world;
}

void BoardZoom::holdUnder(scene::Vec3 anchor, scene::Vec2 screenPoint) {
    // A move across the view shifts nearly every pixel alike: a few corrections land it.
    for (int i = 0; i < 3; ++i) {
        // The caller may just have changed the factor, and each pass changes the pan, so the
        // transforms must be current before measuring.
        apply();
        const scene::Vec3 world = container_->transform().transformPoint(anchor);
        const scene::Vec3 shown = camera_->worldToScreenPoint(world);
        if (shown.z <= 0.0f) return;
        pan_ += worldPerPixel(screenPoint - scene::Vec2(shown.x, shown.y), world);
    }
    apply();
}

// An axis on which the board fits is centred, and one on which it is larger may leave no gap at
// either edge. In a rectangle from 0 to 100, a board from 10 to 150 moves by -10, and one from -20
// to 60 moves by 30 to the middle.
void BoardZoom::clampPan() {
    if (!placement_) return;
    if (!zoomed()) {
        pan_ = scene::Vec3(0.0f);
        apply();
        return;
    }
    for (int i = 0; i < 6; ++i) {
        apply();
        const ScreenBox b = BoardFit::project(*camera_, corners_, turner_->transform().localRotation(),
                                              container_->transform().localRotation(),
                                              placement_->scale * factor_, turner_->transform().position());
        scene::Vec2 move(0.0f);
        for (int axis = 0; axis < 2; ++axis) {
            if (b.max[axis] - b.min[axis] <= rect_.max[axis] - rect_.min[axis])
                move[axis] = rect_.centre()[axis] - (b.min[axis] + b.max[axis]) * 0.5f;
            else if (b.min[axis] > rect_.min[axis])
                move[axis] = rect_.min[axis] - b.min[axis];
            else if (b.max[axis] < rect_.max[axis])
                move[axis] = rect_.max[axis] - b.max[axis];
        }
        if (std::abs(move.x) < 0.25f && std::abs(move.y) < 0.25f) break;
        pan_ += worldPerPixel(move, turner_->transform().position());
    }
    // The last pass can change the pan without applying it.
    apply();
}

// Finds the target by really moving the board there and clamping it, then puts the old state back
// and animates to what was found. If no board point lies under the screen point, the factor still
// changes but nothing is held in place.
void BoardZoom::zoomAt(scene::Vec2 screenPoint, float factor, bool animated) {
    if (!placement_ || !find()) return;
    const State before{factor_, pan_};
    const auto anchor = boardPointUnder(screenPoint);
    factor_ = std::clamp(factor, 1.0f, std::max(1.0f, maxFactor()));
    if (anchor) holdUnder(*anchor, screenPoint);
    clampPan();
    if (!animated) {
        animation_.reset();
        return;
    }
    const State target{factor_, pan_};
    factor_ = before.factor;
    pan_ = before.pan;
    apply();
    animateTo(target);
}

void BoardZoom::panBy(scene::Vec2 screenDelta) {
    if (!placement_ || !zoomed()) return;
    pan_ += worldPerPixel(screenDelta, turner_->transform().position());
    clampPan();
}

// A running animation is replaced by one leading back to the fit, even if the board does not count
// as zoomed yet.
void BoardZoom::reset(bool animated) {
    if (!placement_) return;
    if (animated && (zoomed() || animation_)) {
        animateTo({1.0f, scene::Vec3(0.0f)});
        return;
    }
    animation_.reset();
    factor_ = 1.0f;
    pan_ = scene::Vec3(0.0f);
    apply();
}

// Starts from the present factor and pan, so replacing a running animation causes no jump.
void BoardZoom::animateTo(State target) {
    animation_ = Animation{{factor_, pan_}, target, 0.0f};
}

// Pans until the box around the tile's eight corners is inside the rectangle. With an edge at 100,
// a box from 90 to 120 moves by -20. The clamp in panBy may shorten the move, and the passes are
// limited to three.
void BoardZoom::reveal(const scene::GameObject& tile) {
    if (!placement_ || !zoomed() || !camera_) return;
    for (int i = 0; i < 3; ++i) {
        ScreenBox box = ScreenBox::empty();
        for (float x : {-tileHalf_.x, tileHalf_.x})
            for (float y : {-tileHalf_.y, tileHalf_.y})
                for (float z : {-tileHalf_.z, tileHalf_.z}) {
                    const scene::Vec3 p =
                        camera_->worldToScreenPoint(tile.transform().transformPoint({x, y, z}));
                    if (p.z <= 0.0f) return;
                    box.add({p.x, p.y});
                }
        scene::Vec2 move(0.0f);
        for (int axis = 0; axis < 2; ++axis) {
            if (box.min[axis] < rect_.min[axis]) move[axis] = rect_.min[axis] - box.min[axis];
            // If the tile overhangs both edges, this later test wins.
            if (box.max[axis] > rect_.max[axis]) move[axis] = rect_.max[axis] - box.max[axis];
        }
        if (std::abs(move.x) < 0.25f && std::abs(move.y) < 0.25f) return;
        panBy(move);
    }
}

// A zoomed board can reach beyond the rectangle, so only then does the position matter.
bool BoardZoom::onBoardArea(scene::Vec2 p) const {
    return !placement_ || !zoomed() || rect_.contains(p);
}

bool BoardZoom::ownsTouch() {
    // Brings the answer up to this frame even when update has not run yet.
    observe();
    return multi_ || panning_ || secondTap_;
}

void BoardZoom::update() {
    if (!find()) return;
    observe();

    if (animation_) {
        // Stopping at exactly 1 makes the last step land on the target before the animation is
        // dropped.
        animation_->t = std::min(1.0f, animation_->t + deltaTime() / kAnimationSeconds);
        const float k = easeInOut(animation_->t);
        factor_ = glm::mix(animation_->from.factor, animation_->to.factor, k);
        pan_ = glm::mix(animation_->from.pan, animation_->to.pan, k);
        apply();
        if (animation_->t >= 1.0f) animation_.reset();
    }

    if (corners_.empty()) return;
    // A turn shows the whole board (the fit holds for the whole board only).
    const bool zoomingOut = animation_ && animation_->to.factor <= 1.0f;
    // Without the zoomingOut test, reset would restart the animation from zero on every frame of
    // the turn and it would not get anywhere.
    if (placement_ && turning() && (zoomed() || animation_) && !zoomingOut) reset(true);
    if (placement_ && turning() && !following_) startRoutine(followTurn());

    // The window, the view or the bars changed shape (or there was no room before): fit again, once
    // nothing moves.
    const scene::Vec2 screen = engine().platform().screenSize();
    // A fit made now would use a passing rectangle or angle, or pull the board from under the
    // fingers.
    if (turning() || barsMoving() || pinching_ || panning_) return;
    const ScreenBox now =
        BoardFit::freeRect(scene(), *camera_, kMargin * pixelsPerPoint(), engine().platform().safeInsets());
    // A refit drops the zoom, so differences of up to one pixel are ignored.
    const auto moved = [](const ScreenBox& a, const ScreenBox& b) {
        return glm::any(glm::greaterThan(glm::abs(a.min - b.min), scene::Vec2(1.0f))) ||
               glm::any(glm::greaterThan(glm::abs(a.max - b.max), scene::Vec2(1.0f)));
    };
    const Lens lens(*camera_);
    const bool newLens =
        glm::any(glm::greaterThan(glm::abs(lens.centre - fittedLens_[0]), scene::Vec2(0.5f))) ||
        glm::any(glm::greaterThan(glm::abs(lens.focal - fittedLens_[1]), scene::Vec2(0.5f)));
    if (screen != fittedScreen_ || newLens || moved(now, rect_)) refit(now);
}

void BoardZoom::observe() {
    const unsigned long long frame = engine().loop().frameCount();
    // A second pass in the same frame would apply the wheel twice.
    if (frame == observedFrame_) return;
    observedFrame_ = frame;
    if (!placement_ || !find()) return;

    const scene::Input& in = input();
    const float ppp = pixelsPerPoint();
    // A dialog (or a shuffle) holds the board under its lock: no gesture reaches it.
    if (scene::Component::find(kLock)) {
        // Forgetting the last tap keeps one made before the lock from pairing with one made after
        // it.
        pinching_ = panning_ = mayPan_ = lastTapValid_ = false;
        return;
    }

    // The wheel zooms about the pointer.
    if (in.wheel() != 0.0f && !turning() && rect_.contains(in.pointerPosition()))
        zoomAt(in.pointerPosition(), factor_ * std::pow(kWheelStep, in.wheel()));

    const int count = in.touchCount();
    if (count == 0) {
        pinching_ = panning_ = false;
        return;
    }
    if (count >= 2) {
        // Stays set when one finger lifts, so the finger left over neither pans nor taps until a
        // new single touch begins.
        multi_ = true;
        panning_ = false;
        lastTapValid_ = false;
        const scene::Touch& a = in.touch(0);
        const scene::Touch& b = in.touch(1);
        const bool lifting = a.phase == scene::TouchPhase::Ended || a.phase == scene::TouchPhase::Cancelled ||
                             b.phase == scene::TouchPhase::Ended || b.phase == scene::TouchPhase::Cancelled;
        const scene::Vec2 middle = (a.position + b.position) * 0.5f;
        const float apart = glm::length(a.position - b.position);
        if (!canZoom() || turning()) return;
        if (!pinching_) {
            // The distance becomes the divisor of the pinch, so fingers almost on the same spot
            // cannot start one.
            if (lifting || apart < 1.0f) return;
            const auto anchor = boardPointUnder(middle);
            if (!anchor) return;
            animation_.reset();
            pinching_ = true;
            pinchDistance_ = apart;
            pinchFactor_ = factor_;
            pinchAnchor_ = *anchor;
            return;
        }
        // Counts from the start of the pinch: begun at factor 1.2 with 100 pixels between the
        // fingers, 150 pixels give 1.8 before the clamp.
        factor_ = std::clamp(pinchFactor_ * apart / pinchDistance_, 1.0f, maxFactor());
        holdUnder(pinchAnchor_, middle);
        clampPan();
        if (lifting) pinching_ = false;
        return;
    }

    pinching_ = false;
    const scene::Touch& touch = in.touch(0);
    if (touch.phase == scene::TouchPhase::Began) {
        multi_ = false;
        panning_ = false;
        secondTap_ = false;
        start_ = touch.position;
        // Decided once, at the start: a touch that begins outside the rectangle or during a turn
        // does not become a pan later.
        mayPan_ = zoomed() && rect_.contains(touch.position) && !turning();
        if (mayPan_) {
            const auto anchor = boardPointUnder(touch.position);
            mayPan_ = anchor.has_value();
            if (anchor) panAnchor_ = *anchor;
        }
        return;
    }
    if (multi_) return;
    const bool beyondSlop = glm::length(touch.position - start_) > kSlop * ppp;
    // Once begun, a pan goes on even if the finger returns to within the slop.
    if (!panning_ && mayPan_ && beyondSlop && zoomed()) {
        panning_ = true;
        animation_.reset();
    }
    if (panning_) {
        holdUnder(panAnchor_, touch.position);
        clampPan();
    }
    // A cancelled touch stops here and does not count as a tap.
    if (touch.phase != scene::TouchPhase::Ended) return;
    if (panning_ || beyondSlop) {
        lastTapValid_ = false;
        return;
    }
    // A tap: the second of two close together, on the same thing, is a double tap.
    const double now = timeSinceLevelLoad();
    const scene::GameObject* hit = engine().world().pick(*camera_, touch.position);
    // A hit on a direct child of a tile counts as the tile, so taps on either have the same
    // target.
    while (hit && hit->tag() != BoardView::kTileTag && hit->parent() &&
           hit->parent()->tag() == BoardView::kTileTag)
        hit = hit->parent();
    // Zero stands for no object, so two taps on empty ground can match as well.
    const std::uint64_t target = hit ? hit->id() : 0;
    const bool onBoard = rect_.contains(touch.position) && (canZoom() || zoomed());
    if (onBoard && lastTapValid_ && now - lastTapTime_ <= kDoubleTapSeconds &&
        glm::length(touch.position - lastTapPoint_) <= kDoubleTapReach * ppp && target == lastTapTarget_) {
        secondTap_ = true;
        // A third quick tap then counts as a first one.
        lastTapValid_ = false;
        // Zooms out if zoomed, otherwise in about the tap, aiming at tiles kTapTile points wide:
        // half that width asks for factor 2.
        if (zoomed())
            reset(true);
        else if (!turning())
            zoomAt(touch.position, std::clamp(kTapTile / tilePoints_, 1.5f, maxFactor()), true);
        return;
    }
    // A tap off the board, or on one that cannot zoom, is not kept as the first of a pair.
    lastTapValid_ = onBoard;
    lastTapTime_ = now;
    lastTapPoint_ = touch.position;
    lastTapTarget_ = target;
}
