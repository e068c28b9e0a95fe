#pragma once
// Keyboard play in the level scene, beside the level's controller on "Main Camera". The arrows move a focus
// ring among the free tiles of the side up (to the nearest one in the arrow's direction on the screen, the
// tiles projected through the camera as they stand this frame), Enter or space taps the focused tile, `h`,
// `u` (or Control+Z) and `s` press the hint, undo and shuffle buttons, Tab (Shift+Tab the other way), Page Up
// and Page Down turn the pyramid. Each key does what its tap or swipe does, through the same pick: a key is
// ignored wherever the touch would be. While a dialog is open or a shuffle runs, every key here is ignored
// (the dialog's buttons take the focus, see MenuKeys). The ring appears at the first key and goes away at
// the next touch, and the first key hides the gesture tutorial as the first tap does; when its tile is taken, blocked or turned away it moves to the free tile nearest to where
// it was; after a hint it goes to the first tile of the pair shown.
#include "scene/Api.h"

#include <vector>

class LevelController;

class BoardZoom;

class KeyboardControl : public scene::Component {
public:
    static constexpr const char* kRingName = "focusRing";

    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    void update() override;

    // --- for tests and tools -----------------------------------------------------------------------------
    // The focused tile's number; -1 while the ring is hidden.
    int focusedTile() const { return shown_ && visible_ ? focused_ : -1; }
    // The ring object, while it exists.
    scene::GameObject* ring() const;
    // The free tiles of the side up with the screen points of their faces, as the arrows see them.
    struct Spot {
        int number = 0;
        scene::Vec2 point{0.0f};
    };
    std::vector<Spot> spots() const;

private:
    bool handleKeys();
    void moveFocus(scene::Vec2 direction);
    void focusNearest(scene::Vec2 point);
    void startFocus();
    bool turning() const;
    void placeRing();

    LevelController* controller_ = nullptr;
    BoardZoom* zoom_ = nullptr;
    int revealed_ = -1; // the focused tile a zoomed board was last panned to
    scene::GameObject* turner_ = nullptr;
    const scene::Template* ringTemplate_ = nullptr;
    scene::ObjectHandle ring_;
    int focused_ = -1;
    int wanted_ = -1;      // a tile the ring goes to once the board stands (the hint's)
    bool shown_ = false;   // the player is on the keys: the ring is wanted
    bool visible_ = false; // the ring stands on a tile this frame
    bool sideKnown_ = false;
    bool frontUp_ = true;
    // Where the ring last stood on the screen: a new tile is found near it.
    scene::Vec2 lastPoint_{0.0f};
};
