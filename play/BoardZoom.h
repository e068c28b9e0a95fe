#pragma once
// The board's place on screen in a level: fitted between the bars at one scale for both sides, and
// zoomed and panned by the player where its tiles are small.
//
// The fit: every tile of the level, at every angle of a turn, inside the rectangle the bars leave
// free (read from their panels' real screen bounds, a margin in from them), refitted whenever that
// rectangle, the window or the camera's view changes. The zoom multiplies the fitted scale of the board container
// "pyramid" and the pan moves the turner "LevelContainer"; the camera and the bars never move.
//
// Gestures (the gesture reader hands the board no tap or swipe for a touch the zoom owns):
//   - two fingers pinch the zoom about their middle and pan it as they move;
//   - a double tap on the board zooms in about it, and back to the whole board when zoomed;
//   - the mouse wheel zooms about the pointer (a double click is a double tap);
//   - one finger pans a zoomed board; it never turns it: a swipe turns the board at whole-board
//     zoom only;
//   - a turn (by a hint, a key...) brings the whole board back, animated.
// A turning board recedes as it stands on its edge, so its size does not jump (see BoardFit).
// The zoom is offered only while the fitted tiles are narrower than kSmallTile points.
#include "play/BoardFit.h"
#include "scene/Api.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class LevelModel;

class BoardZoom : public scene::Component {
public:
    // Sizes in points (CSS pixels on the web).
    static constexpr float kMargin = 8.0f;        // between the board and the bars or screen sides
    static constexpr float kSmallTile = 48.0f;    // fitted tiles narrower than this may be zoomed
    static constexpr float kTapTile = 64.0f;      // the tile width a double tap zooms to
    static constexpr float kLargestTile = 110.0f; // the zoom stops here
    static constexpr float kSlop = 10.0f;         // a finger moving less is still a tap
    static constexpr double kDoubleTapSeconds = 0.35;
    static constexpr float kDoubleTapReach = 24.0f;
    static constexpr float kAnimationSeconds = 0.2f;
    static constexpr float kWheelStep = 1.2f; // zoom factor of one wheel notch
    // Shown over the board while a dialog is open: the zoom takes no gesture then.
    static constexpr const char* kLock = "transparentLock";

    void setup() override;
    void update() override;

    // Fits the model's board between the bars and brings back the whole board; called after every
    // deal (the tiles of the model are what the board covers).
    void fit(const LevelModel& model);
    bool fitted() const { return placement_.has_value(); }
    // The free rectangle between the bars the board was fitted into (pixels, y up).
    const ScreenBox& freeRect() const { return rect_; }
    // The container's scale of the whole board, and the zoom over it (1 = the whole board).
    float fitScale() const { return placement_ ? placement_->scale : 1.0f; }
    float factor() const { return factor_; }
    bool zoomed() const { return factor_ > 1.001f; }
    float maxFactor() const;
    bool canZoom() const { return maxFactor() > 1.001f; }
    // A tile face's width on screen at the whole board, in points.
    float fittedTilePoints() const { return tilePoints_; }

    // Zooms to `factor` (clamped to 1..maxFactor) keeping the board point under `screenPoint` there;
    // animated or at once.
    void zoomAt(scene::Vec2 screenPoint, float factor, bool animated = false);
    // Moves a zoomed board by a screen distance (pixels), kept covering the free rectangle.
    void panBy(scene::Vec2 screenDelta);
    // Back to the whole board.
    void reset(bool animated);
    // Pans a zoomed board, keeping its zoom, until the tile lies inside the free rectangle (for a
    // focus that moves over the board).
    void reveal(const scene::GameObject& tile);
    // Whether a tap at this point may reach a tile: inside the free rectangle (a zoomed board goes on
    // under the bars, where it is hidden).
    bool onBoardArea(scene::Vec2 screenPoint) const;
    // Whether the touch under way is the zoom's: a pinch, a pan, or the second tap of a double tap.
    bool ownsTouch();
    bool animating() const { return animation_.has_value(); }

private:
    struct State {
        float factor;
        scene::Vec3 pan;
    };
    bool find();
    void refit(const ScreenBox& rect);
    void observe();
    void apply();
    bool turning() const;
    bool barsMoving() const;
    float pixelsPerPoint() const;
    // The point of the container's own space under a screen point, on the outer face of the side up.
    std::optional<scene::Vec3> boardPointUnder(scene::Vec2 screenPoint) const;
    // Moves the pan so that the container point `anchor` shows at `screenPoint`.
    void holdUnder(scene::Vec3 anchor, scene::Vec2 screenPoint);
    // Keeps a zoomed board covering the free rectangle (and a narrower side centred).
    void clampPan();
    // The turner's drop for its angle of the moment (see BoardFit::rise), followed through a turn
    // after each frame's animation step.
    void recede();
    scene::Routine followTurn();
    scene::Vec3 worldPerPixel(scene::Vec2 pixels, scene::Vec3 at) const;
    void animateTo(State target);

    scene::Camera* camera_ = nullptr;
    scene::GameObject* turner_ = nullptr;
    scene::GameObject* container_ = nullptr;
    std::vector<scene::Vec3> corners_;
    float faceHeight_ = 0.0f;    // the outer face of the board, in the container's own space
    scene::Vec3 tileHalf_{0.0f}; // a tile's half size, in its own space
    std::optional<BoardFit::Placement> placement_;
    ScreenBox rect_;
    scene::Vec2 fittedScreen_{0.0f};
    std::array<scene::Vec2, 2> fittedLens_{}; // the camera's projection then (its centre and focal)
    float tilePoints_ = 0.0f;

    float factor_ = 1.0f;
    scene::Vec3 pan_{0.0f};
    float drop_ = 0.0f;
    float restTop_ = 0.0f; // BoardFit::restTop of the corners
    bool following_ = false;
    struct Animation {
        State from, to;
        float t = 0.0f;
    };
    std::optional<Animation> animation_;

    // The touch under way, as seen once per frame.
    unsigned long long observedFrame_ = ~0ull;
    bool multi_ = false; // a second finger came down since the first
    bool panning_ = false;
    bool secondTap_ = false;
    bool mayPan_ = false;
    scene::Vec2 start_{0.0f};
    scene::Vec3 panAnchor_{0.0f};
    // The pinch: the fingers' distance and middle when it began, and the zoom then.
    bool pinching_ = false;
    float pinchDistance_ = 0.0f, pinchFactor_ = 1.0f;
    scene::Vec3 pinchAnchor_{0.0f};
    // The last single tap, for a double tap.
    bool lastTapValid_ = false;
    double lastTapTime_ = 0.0;
    scene::Vec2 lastTapPoint_{0.0f};
    std::uint64_t lastTapTarget_ = 0; // the id of the tile (or object) it hit; 0 for none
};
