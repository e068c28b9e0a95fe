#include "scene/web/WebPlatform.h"

#include "scene/Engine.h"
#include "scene/Log.h"
#include "scene/gl/FrameCapture.h"
#include "scene/gl/GlRenderer.h"
#include "scene/gl/PngFile.h"
#include "scene/web/WebAudio.h"
#include "scene/web/WebDevice.h"
#include "scene/web/WebInput.h"
#include "scene/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace scene {

namespace {

// Frames that change nothing before the loop drops from animation frames to the slow timer: one, so
// that a change due at a time (the level clock's second) costs one more animation frame, not three.
constexpr int kIdleFramesBeforeSlow = 1;
// The most device pixels the canvas gives a CSS pixel.
constexpr double kMaxPixelRatio = 2.0;

WebPlatform* active = nullptr;
Engine* running = nullptr;

} // namespace

struct WebPlatform::State {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<WebAudio> audio;
    std::unique_ptr<WebDevice> device;
    const Engine* engine = nullptr; // the one running here: sound clips are found in its assets
    WebInput input;
    Vec2 css{540.0f, 960.0f};
    Vec2 drawable{540.0f, 960.0f};
    SafeInsets insetsCss; // CSS pixels
    bool exposed = true;  // the canvas needs a draw whatever the scene did
    bool contextLost = false;
    bool lastChanged = true;
    bool woken = false; // an event came since the last frame
    int idleFrames = 0;
    double wait = -1.0; // seconds the engine would wait after this step; negative: it would not
    int framesDrawn = 0;

    ~State() {
        renderer.reset();
        audio.reset();
        if (context) emscripten_webgl_destroy_context(context);
    }
};

std::unique_ptr<WebPlatform> WebPlatform::create(const std::optional<std::string>& language,
                                                 std::string& error) {
    auto s = std::make_unique<State>();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE; // as the desktop's context
    attributes.premultipliedAlpha = EM_TRUE;
    // The canvas is the kept frame: a partial redraw touches only its rectangle, where an unkept canvas
    // needs the whole frame copied in for every presented frame (three times the GPU process's time).
    attributes.preserveDrawingBuffer = EM_TRUE;
    s->context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (s->context <= 0) {
        error = "WebGL 2 is not available in this browser";
        s->context = 0;
        return nullptr;
    }
    emscripten_webgl_make_context_current(s->context);
    s->renderer = std::make_unique<GlRenderer>();
    s->renderer->setWindowKeepsFrame(true);
    s->renderer->setSkyDrawnBehind(true);
    if (!s->renderer->init(error)) {
        error = "cannot build the shaders: " + error;
        return nullptr;
    }
    s->audio = std::make_unique<WebAudio>(
        [state = s.get()](const std::string& clip) {
            return state->engine ? state->engine->resources().find(clip, {".ogg"}) : std::string();
        },
        "assets/");
    s->device = std::make_unique<WebDevice>(language);
    std::unique_ptr<WebPlatform> platform(new WebPlatform(std::move(s)));
    platform->updateSizes();
    return platform;
}

WebPlatform::WebPlatform(std::unique_ptr<State> state) : s_(std::move(state)) {
    active = this;
    s_->input.listen(kCanvas, [this] {
        s_->woken = true;
        tessora_web_schedule(1);
    });
    // Phones drop the GL context of a page in the background; its objects are gone when it comes back.
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE,
                                             [](int, const void*, void* data) -> EM_BOOL {
                                                 State& s = *static_cast<WebPlatform*>(data)->s_;
                                                 s.contextLost = true;
                                                 // Freed now: calls on a lost context do nothing.
                                                 s.renderer.reset();
                                                 return EM_TRUE; // ask for the context back
                                             });
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE,
                                                 [](int, const void*, void* data) -> EM_BOOL {
                                                     static_cast<WebPlatform*>(data)->restoreContext();
                                                     return EM_TRUE;
                                                 });
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                   [](int, const EmscriptenUiEvent*, void* data) -> EM_BOOL {
                                       auto* self = static_cast<WebPlatform*>(data);
                                       self->updateSizes();
                                       self->s_->exposed = true;
                                       tessora_web_schedule(1);
                                       return EM_FALSE;
                                   });
}

WebPlatform::~WebPlatform() {
    if (active == this) active = nullptr;
}

void WebPlatform::updateSizes() {
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth <= 0.0 || cssHeight <= 0.0)
        return;
    // Past two device pixels a CSS pixel a phone's eye sees no sharper picture, and every pixel costs
    // the same to shade: the canvas keeps at most two.
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int oldWidth = 0, oldHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &oldWidth, &oldHeight);
    if (oldWidth != width || oldHeight != height) emscripten_set_canvas_element_size(kCanvas, width, height);
    s_->css = Vec2(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
    s_->drawable = Vec2(static_cast<float>(width), static_cast<float>(height));
    s_->input.setScale(Vec2(s_->drawable.x / s_->css.x, s_->drawable.y / s_->css.y), s_->drawable);
    float insets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    tessora_web_safe_insets(insets);
    s_->insetsCss = SafeInsets{insets[0], insets[1], insets[2], insets[3]};
}

void WebPlatform::restoreContext() {
    emscripten_webgl_make_context_current(s_->context);
    auto renderer = std::make_unique<GlRenderer>();
    renderer->setWindowKeepsFrame(true);
    renderer->setSkyDrawnBehind(true);
    std::string error;
    if (!renderer->init(error)) {
        log("The WebGL context came back without shaders: " + error);
        return;
    }
    s_->renderer = std::move(renderer);
    s_->contextLost = false;
    s_->exposed = true;
    log("The WebGL context was lost and is restored");
    tessora_web_schedule(1);
}

Vec2 WebPlatform::screenSize() const {
    return s_->drawable;
}

SafeInsets WebPlatform::safeInsets() const {
    const Vec2 k(s_->drawable.x / s_->css.x, s_->drawable.y / s_->css.y);
    const SafeInsets& in = s_->insetsCss;
    return SafeInsets{in.left * k.x, in.top * k.y, in.right * k.x, in.bottom * k.y};
}

float WebPlatform::pixelsPerPoint() const {
    return s_->drawable.y / s_->css.y;
}

Vec2 WebPlatform::cssPerPixel() const {
    return Vec2(s_->css.x / s_->drawable.x, s_->css.y / s_->drawable.y);
}

Vec2 WebPlatform::toCss(Vec2 p) const {
    return Vec2(p.x * s_->css.x / s_->drawable.x, (s_->drawable.y - p.y) * s_->css.y / s_->drawable.y);
}

bool WebPlatform::pollInput(InputFrame& frame) {
    s_->input.fill(frame);
    s_->input.beginFrame();
    return true;
}

void WebPlatform::attach(const Engine* engine) {
    s_->engine = engine;
}

void WebPlatform::render(const RenderWorld& world, bool changed) {
    s_->lastChanged = changed || s_->exposed;
    if (!s_->lastChanged || s_->contextLost) return;
    // A tick where nothing drawn changed presents nothing. A canvas shown again should still hold its
    // picture; it is drawn whole all the same, as a browser may have dropped it.
    if (s_->renderer->drawChanged(world, s_->drawable, s_->exposed) && ++s_->framesDrawn == 1)
        std::puts("tessora: first frame drawn");
    s_->exposed = false;
}

bool WebPlatform::screenshot(const RenderWorld& world, const std::string& path) {
    if (s_->contextLost) return false;
    s_->renderer->drawChanged(world, s_->drawable, true);
    const Image image =
        captureFramebuffer(static_cast<int>(s_->drawable.x), static_cast<int>(s_->drawable.y));
    if (!PngFile::write(path, image)) {
        log("Cannot write screenshot " + path);
        return false;
    }
    return true;
}

Audio& WebPlatform::audio() {
    return *s_->audio;
}
Device& WebPlatform::device() {
    return *s_->device;
}

double WebPlatform::now() const {
    return emscripten_get_now() / 1000.0;
}

int WebPlatform::framesDrawn() const {
    return s_->framesDrawn;
}

double WebPlatform::benchFrames(Engine& engine, int count) {
    if (count <= 0 || s_->contextLost) return 0.0;
    const double start = emscripten_get_now();
    for (int i = 0; i < count; ++i) {
        engine.loop().frame(1.0f / 60.0f);
        s_->renderer->drawChanged(engine.world(), s_->drawable, true);
        // WebGL's glFinish does not wait for the GPU process; reading a pixel back does.
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    s_->exposed = true;
    return (emscripten_get_now() - start) / count;
}

void WebPlatform::run(Engine& engine) {
    running = &engine;
    tessora_web_start_loop(&WebPlatform::tick, &WebPlatform::back, &WebPlatform::expose);
    tessora_web_schedule(1);
}

void WebPlatform::tick() {
    if (!active || !running) return;
    State& s = *active->s_;
    const bool woken = s.woken;
    s.woken = false;
    // Not in the tick of the first frame: its picture reaches the screen when the tick returns.
    const bool shown = s.framesDrawn > 0;
    s.wait = -1.0;
    if (!running->loop().step()) return; // quitting: the page leaves (WebDevice::quit)
    if (shown) s.audio->update();
    const bool busy = s.lastChanged || woken || s.framesDrawn == 0 || s.input.anyDown() ||
                      running->loader().sceneLoadPending();
    s.idleFrames = busy ? 0 : s.idleFrames + 1;
    if (s.idleFrames < kIdleFramesBeforeSlow)
        tessora_web_schedule(1);
    else if (s.wait >= 0.0)
        tessora_web_schedule_in(static_cast<int>(std::ceil(s.wait * 1000.0)));
    else
        tessora_web_schedule(0);
}

bool WebPlatform::waitForInput(double seconds) {
    s_->wait = seconds;
    return true;
}

void WebPlatform::expose() {
    if (!active) return;
    active->s_->exposed = true;
    tessora_web_schedule(1);
}

void WebPlatform::back() {
    if (active) active->s_->input.backPressed();
}

} // namespace scene
