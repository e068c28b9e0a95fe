#pragma once
// Shows the kept frame in a real window at the cost of what changed: where the driver says what
// the window's back buffer still holds (buffer age) only the rectangles changed since then are
// copied into it, and where it can show part of a back buffer (GLX_MESA_copy_sub_buffer) the back
// buffer is never swapped away, so it always holds the last frame and only the changed part is
// copied and shown. Otherwise the whole kept frame is copied and swapped, as a window with no such
// promise needs.
#include "scene/gl/FrameCache.h"

#include <SDL.h>

#include <deque>
#include <memory>

namespace scene {

class WindowSwap {
public:
    enum class Mode { Whole, BufferAge, CopySubBuffer };

    // Reads what the window's current GL context offers; call with the context current.
    explicit WindowSwap(SDL_Window* window);
    ~WindowSwap();
    WindowSwap(const WindowSwap&) = delete;
    WindowSwap& operator=(const WindowSwap&) = delete;

    Mode mode() const { return mode_; }
    // The part of the kept frame to copy into the back buffer for a frame that changed `changed`
    // (all of a width x height window when `whole`, after the window lost its pixels or changed size).
    PixelRect toCopy(const PixelRect& changed, int width, int height, bool whole);
    // Shows the frame: the part copied, or the whole back buffer.
    void show(const PixelRect& copied);

    // What a back buffer showing the frame of `age` swaps ago (0: unknown) needs copied for a
    // frame that changed `changed`, given what the frames before changed, newest first.
    static PixelRect partForAge(int age, const std::deque<PixelRect>& history, const PixelRect& changed,
                                const PixelRect& all);

private:
    struct Api;
    SDL_Window* window_;
    Mode mode_ = Mode::Whole;
    std::unique_ptr<Api> api_;
    std::deque<PixelRect> history_; // what the last frames changed, newest first
    int width_ = 0, height_ = 0;
    bool wholeShown_ = false; // the back buffer holds a whole frame (copy-sub-buffer mode)
};

} // namespace scene
