#pragma once
// The look of a free mark: of its two face pictures ("top" and "bottom" in the template) it shows
// the one lying on the board's front only when the tile can be played from the front, and the one
// on the back only when it can be played from the back. Which picture lies on which side is read
// from where they stand, since marks are made in world space and tiles turn (the hint's half turn,
// a deal into a turned board).
#include "scene/Api.h"

class FreeMark : public scene::Component {
public:
    static constexpr const char* kName = "mark";

    // Puts the mark on the tile if it has none, sized by the tile's own scale, and shows the sides given.
    static void show(scene::GameObject& tile, const scene::Template& mark, bool front, bool back);
    // The tile's mark, if it has one.
    static FreeMark* of(const scene::GameObject& tile);

    bool front() const { return front_; }
    bool back() const { return back_; }
    // Shows the pictures again for the mark's current placement (after the tile has turned).
    void apply();
    bool hasFrameStep() const override { return false; }

private:
    bool front_ = false;
    bool back_ = false;
};
