#include "scene/sdl/SdlPlatform.h"

#include "scene/Engine.h"
#include "scene/Log.h"
#include "scene/gl/FrameCapture.h"
#include "scene/gl/GlRenderer.h"
#include "scene/gl/PngFile.h"
#include "scene/sdl/SdlAudio.h"
#include "scene/sdl/SdlDevice.h"
#include "scene/sdl/SdlInput.h"
#include "scene/sdl/WindowSwap.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

namespace scene {

namespace {

// Posted for every event queued, from whichever thread queues it. Waits are measured on the steady
// clock (SDL's semaphore waits until a wall-clock time, which a clock stepped back stretches).
class Wakeup {
public:
    void post() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++posts_;
        }
        posted_.notify_all();
    }
    void drain() {
        std::lock_guard<std::mutex> lock(mutex_);
        posts_ = 0;
    }
    // True when a post came within `ms`.
    bool waitFor(Uint32 ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!posted_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return posts_ > 0; }))
            return false;
        --posts_;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    unsigned posts_ = 0;
};

} // namespace

struct SdlPlatform::State {
    explicit State(FrameClock::Source source) : clock(std::move(source)) {}
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<WindowSwap> swap; // for a window that is not the kept frame itself
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<SdlDevice> device;
    const Engine* engine = nullptr; // the one running here: sound clips are found in its assets
    SdlInput input;
    Vec2 drawable{540.0f, 960.0f};
    float pixelsPerPoint = 1.0f;
    bool exposed = true; // the window needs a draw whatever the scene did
    bool iconTried = false;
    bool hasIcon = false;
    double framePeriod = 1.0 / 60.0;
    double lastFrame = 0.0;
    FrameClock clock;
    int drawCalls = 0;
    long redrawnPixels = 0;
    long framesDrawn = 0;
    // Ends a wait for input where the video driver cannot wait for events itself. The counts tell an
    // event queued but not yet read from one read already.
    Wakeup queued;
    bool watching = false;
    std::atomic<unsigned> eventsQueued{0};
    unsigned eventsRead = 0;
    bool nativeWait = false; // the driver sleeps until its own events or a pushed one
    bool selfFed = false;    // events come only from SDL_PushEvent (offscreen, dummy)

    ~State() {
        if (watching) SDL_DelEventWatch(&State::onEvent, this);
        renderer.reset();
        swap.reset();
        audio.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    }

    static int SDLCALL onEvent(void* self, SDL_Event* event) {
        // Every poll queues a marker of its end; that is no input.
        if (event->type == SDL_POLLSENTINEL) return 0;
        auto* state = static_cast<State*>(self);
        ++state->eventsQueued;
        state->queued.post();
        return 0;
    }
};

namespace {

// The window keeps the portrait shape but fits the usable part of a smaller display.
void fitToDisplay(int& width, int& height) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    const int room = usable.h - 48; // title bar
    if (height <= room || room <= 0) return;
    width = width * room / height;
    height = room;
}

bool hasGles3(std::string& version) {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    version = text ? text : "";
    int major = 0;
    // "OpenGL ES 3.2 Mesa 22.3.6"
    return std::sscanf(version.c_str(), "OpenGL ES %d", &major) == 1 && major >= 3;
}

} // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::create(const std::string& dataDir,
                                                 const std::optional<std::string>& language,
                                                 std::string& error, const SdlPlatformOptions& options) {
    // One finger is one touch: no synthetic mouse from touches, no synthetic touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    auto s = std::make_unique<State>(options.clock);
    // Before the window, so that its first events are counted too.
    SDL_AddEventWatch(&State::onEvent, s.get());
    s->watching = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    int width = options.width, height = options.height;
    fitToDisplay(width, height);
    s->window = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    s->context = SDL_GL_CreateContext(s->window);
    if (!s->context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    std::string version;
    if (!hasGles3(version)) {
        error = "OpenGL ES 3.0 is not available (got '" + version + "')";
        return nullptr;
    }
    // A refusal is not fatal (Xvfb): the frame pacing in render() then keeps the rate.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    SDL_DisplayMode mode;
    if (options.vsync && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 30)
        s->framePeriod = 1.0 / mode.refresh_rate;
    if (!options.vsync) s->framePeriod = 0.0;
    // Drivers that wait on their event source without polling it every millisecond.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    s->nativeWait = driver == "x11" || driver == "wayland" || driver == "windows" || driver == "cocoa";
    s->selfFed = driver == "offscreen" || driver == "dummy";

    s->renderer = std::make_unique<GlRenderer>();
    const bool keeps = options.windowKeepsFrame.value_or(driver == "offscreen");
    s->renderer->setWindowKeepsFrame(keeps);
    if (!keeps) {
        // Only what changed is copied into the window, where the driver allows.
        s->swap = std::make_unique<WindowSwap>(s->window);
        s->renderer->setCallerPresents(true);
        // A back buffer that is never swapped away keeps the frame itself: drawn straight into, a
        // frame costs a software renderer one pass over its threads instead of two.
        if (s->swap->mode() == WindowSwap::Mode::CopySubBuffer) s->renderer->setWindowKeepsFrame(true);
    }
    if (!s->renderer->init(error)) {
        error = "cannot build the shaders: " + error;
        return nullptr;
    }
    s->audio = std::make_unique<SdlAudio>([state = s.get()](const std::string& clip) {
        return state->engine ? state->engine->resources().find(clip, {".wav", ".ogg"}) : std::string();
    });
    s->device = std::make_unique<SdlDevice>(dataDir, language);
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform(std::move(s)));
    platform->updateSizes();
    platform->s_->lastFrame = platform->now();
    return platform;
}

std::unique_ptr<Platform> makeSdlPlatform(const std::string& dataDir,
                                          const std::optional<std::string>& language, std::string& error) {
    return SdlPlatform::create(dataDir, language, error);
}

SdlPlatform::SdlPlatform(std::unique_ptr<State> state) : s_(std::move(state)) {}

SdlPlatform::~SdlPlatform() = default;

void SdlPlatform::updateSizes() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(s_->window, &dw, &dh);
    SDL_GetWindowSize(s_->window, &ww, &wh);
    if (dw <= 0 || dh <= 0) return;
    s_->drawable = Vec2(static_cast<float>(dw), static_cast<float>(dh));
    const Vec2 scale(ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f,
                     wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f);
    s_->input.setScale(scale, s_->drawable);
    s_->pixelsPerPoint = scale.x;
}

float SdlPlatform::pixelsPerPoint() const {
    return s_->pixelsPerPoint;
}

Vec2 SdlPlatform::screenSize() const {
    return s_->drawable;
}

bool SdlPlatform::pollInput(InputFrame& frame) {
    s_->input.beginFrame();
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e)) {
        ++s_->eventsRead;
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                updateSizes();
                s_->exposed = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
                s_->exposed = true;
                break;
            default:
                break;
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
        case SDL_RENDER_DEVICE_RESET:
            s_->exposed = true;
            break;
        default:
            s_->input.handle(e);
            break;
        }
    }
    s_->input.fill(frame);
    if (quit) frame.quitRequested = true;
    return !quit;
}

void SdlPlatform::present(bool drew, bool whole) {
    if (s_->swap) {
        const PixelRect part =
            s_->swap->toCopy(drew ? s_->renderer->redrawn() : PixelRect{}, static_cast<int>(s_->drawable.x),
                             static_cast<int>(s_->drawable.y), whole);
        s_->renderer->presentFrame(part);
        glFlush();
        s_->swap->show(part);
        s_->exposed = false;
        return;
    }
    // The offscreen driver's swap of its buffer does nothing, not even send the frame's drawing on.
    glFlush();
    SDL_GL_SwapWindow(s_->window);
    s_->exposed = false;
}

void SdlPlatform::attach(const Engine* engine) {
    s_->engine = engine;
}

void SdlPlatform::applyIcon(const RenderWorld& world) {
    // The first draw knows the engine, and so the asset folder the icon comes from.
    if (s_->iconTried) return;
    s_->iconTried = true;
    const std::string file = world.resources().find("icons/tessora-256", {".png"});
    Image image = file.empty() ? Image{} : PngFile::read(file);
    if (image.empty()) {
        log("Window icon: no picture icons/tessora-256.png");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height,
                                                              32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log(std::string("Window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(s_->window, surface);
    SDL_FreeSurface(surface);
    s_->hasIcon = true;
}

bool SdlPlatform::hasIcon() const {
    return s_->hasIcon;
}

void SdlPlatform::drawNow(const RenderWorld& world, bool whole) {
    applyIcon(world);
    updateSizes();
    // Only what changed is redrawn; a window that lost its pixels gets the kept frame again.
    const bool drew = s_->renderer->drawChanged(world, s_->drawable, whole);
    if (drew) {
        ++s_->framesDrawn;
        s_->drawCalls = s_->renderer->stats().drawCalls;
        s_->redrawnPixels = s_->renderer->stats().redrawnPixels;
    } else if (s_->exposed) {
        if (!s_->swap) s_->renderer->presentFrame();
    } else {
        return;
    }
    present(drew, s_->exposed || whole);
}

void SdlPlatform::render(const RenderWorld& world, bool changed) {
    if (changed || s_->exposed) drawNow(world);
    // A frame every display period: a vsynced swap has already waited; an idle frame (or a swap that
    // does not wait) sleeps the rest of the period, so per-frame steps keep their rate at little cost.
    // Never more than a period, whatever the clock did.
    const double t = now();
    const double left = std::min(s_->framePeriod - (t - s_->lastFrame), s_->framePeriod);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    s_->lastFrame = std::max(now(), s_->lastFrame + s_->framePeriod * 0.5);
}

Image SdlPlatform::readFrame() {
    s_->renderer->bindFrame();
    Image image;
    image.width = static_cast<int>(s_->drawable.x);
    image.height = static_cast<int>(s_->drawable.y);
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<std::uint8_t> raw(rowBytes * static_cast<size_t>(image.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run from the bottom.
    image.rgba.resize(raw.size());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * rowBytes,
                    raw.data() + static_cast<size_t>(image.height - 1 - y) * rowBytes, rowBytes);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool SdlPlatform::screenshot(const RenderWorld& world, const std::string& path) {
    applyIcon(world);
    updateSizes();
    s_->renderer->drawChanged(world, s_->drawable, true);
    s_->drawCalls = s_->renderer->stats().drawCalls;
    const Image image = readFrame();
    present(true, true);
    if (!PngFile::write(path, image)) {
        log("Cannot write screenshot " + path);
        return false;
    }
    return true;
}

Audio& SdlPlatform::audio() {
    return *s_->audio;
}
Device& SdlPlatform::device() {
    return *s_->device;
}

bool SdlPlatform::waitForInput(double seconds) {
    // Bounded twice: by the clock, and by the time the slices asked add up to, should the clock not move.
    const double until = now() + seconds;
    const Uint32 asked = static_cast<Uint32>(std::clamp(std::ceil(seconds * 1000.0), 0.0, 3.6e6));
    Uint32 sliced = 0;
    auto msLeft = [&] {
        const double byClock = std::max(0.0, std::ceil((until - now()) * 1000.0));
        return std::min(static_cast<Uint32>(std::min(byClock, 3.6e6)), asked - std::min(asked, sliced));
    };
    // SDL's own wait polls every millisecond where the driver cannot block, or on a hidden window.
    const Uint32 flags = SDL_GetWindowFlags(s_->window);
    if (s_->nativeWait && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(msLeft()));
        return true;
    }
    // The thread that told of an event queues it just after; a few milliseconds at most.
    auto queuedSoon = [] {
        for (int i = 0; i < 10 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); ++i) SDL_Delay(1);
        return true;
    };
    s_->queued.drain();
    // An event told of and not read yet ends the wait at once; so does any miscount, once: a step
    // too many rather than input answered late.
    const unsigned queued = s_->eventsQueued.load();
    if (queued != s_->eventsRead) {
        s_->eventsRead = queued;
        return queuedSoon();
    }
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    // A driver that makes events only when pumped is looked at once a frame; SDL's note of a SIGINT or
    // SIGTERM becomes a quit event when events are pumped, which a driver with no events of its own needs
    // only a few times a second.
    const double pumpEvery = s_->selfFed ? 0.1 : std::max(s_->framePeriod, 1.0 / 60.0);
    const Uint32 slice = static_cast<Uint32>(std::ceil(pumpEvery * 1000.0));
    for (Uint32 left = msLeft(); left > 0; left = msLeft()) {
        const Uint32 wait = std::min(left, slice);
        sliced += wait;
        if (s_->queued.waitFor(wait)) return queuedSoon();
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    }
    return true;
}

double SdlPlatform::now() const {
    return s_->clock.now();
}

int SdlPlatform::lastDrawCalls() const {
    return s_->drawCalls;
}
long SdlPlatform::framesDrawn() const {
    return s_->framesDrawn;
}
long SdlPlatform::lastRedrawnPixels() const {
    return s_->redrawnPixels;
}
bool SdlPlatform::audioOpen() const {
    return s_->audio->open();
}

} // namespace scene
