/*
 * Works out which part of a kept frame must reach the window's back buffer, and then presents it.
 * The constructor looks for GLX functions first and EGL functions second, and settles mode_ for
 * the object's life. For each frame the caller asks toCopy() for a rectangle, fills it in the back
 * buffer and hands it to show(). toCopy() records sizes and changes as it goes, so it has to be
 * called once per shown frame, in the order of the swaps.
 */
#include "scene/sdl/WindowSwap.h"

#include "scene/Log.h"

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <cstring>
#include <string>

namespace scene {

namespace {

// The few GLX and EGL values used, so that neither header is needed.
constexpr int kGlxScreen = 0x800C;
constexpr int kGlxBackBufferAge = 0x20F4;
constexpr int kEglExtensions = 0x3055;
constexpr int kEglDraw = 0x3059;
constexpr int kEglBufferAge = 0x313D;
// Four earlier frames serve buffer ages up to 5: the new change plus the four before it. An older
// buffer gets the whole frame.
constexpr std::size_t kHistory = 4;

// Matches whole words of a space-separated list: in "GLX_EXT_buffer_age2 GLX_EXT_buffer_age" the
// first hit ends at '2' and the search goes on behind it. A null list has no extensions. `name`
// must not be empty, as the search advances by its length.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// A library the process has loaded already (SDL's GL or EGL library), never a new one.
void* loaded(const char* name) {
    // A non-null handle holds a reference that needs its own dlclose.
    return dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
}

template <class F> F symbol(void* library, const char* name) {
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

} // namespace

// What one of the two routes found. The library reference is held as long as the function pointers
// taken from it.
struct WindowSwap::Api {
    void* library = nullptr;
    // GLX
    void* display = nullptr;
    unsigned long drawable = 0;
    void (*copySubBuffer)(void*, unsigned long, int, int, int, int) = nullptr;
    void (*queryDrawable)(void*, unsigned long, int, unsigned*) = nullptr;
    // EGL
    void* eglDisplay = nullptr;
    void* surface = nullptr;
    unsigned (*querySurface)(void*, void*, int, int*) = nullptr;
    unsigned (*swapWithDamage)(void*, void*, const int*, int) = nullptr;

    ~Api() {
        if (library) dlclose(library);
    }
};

WindowSwap::WindowSwap(SDL_Window* window) : window_(window), api_(std::make_unique<Api>()) {
    Api& a = *api_;
    // GLX: SDL's X11 windows unless EGL is asked for.
    if (void* gl = loaded("libGL.so.1")) {
        using GetProc = void* (*)(const unsigned char*);
        auto getProc = symbol<GetProc>(gl, "glXGetProcAddressARB");
        auto currentContext = symbol<void* (*)()>(gl, "glXGetCurrentContext");
        auto currentDisplay = symbol<void* (*)()>(gl, "glXGetCurrentDisplay");
        auto currentDrawable = symbol<unsigned long (*)()>(gl, "glXGetCurrentDrawable");
        auto queryExtensions = symbol<const char* (*)(void*, int)>(gl, "glXQueryExtensionsString");
        auto queryContext = symbol<int (*)(void*, void*, int, int*)>(gl, "glXQueryContext");
        // libGL can be loaded while the context is an EGL one; then this is null and the EGL
        // branch gets its turn.
        void* context = currentContext ? currentContext() : nullptr;
        if (context && getProc && currentDisplay && currentDrawable && queryExtensions && queryContext) {
            a.library = gl;
            a.display = currentDisplay();
            a.drawable = currentDrawable();
            int screen = 0;
            queryContext(a.display, context, kGlxScreen, &screen);
            const char* extensions = queryExtensions(a.display, screen);
            auto proc = [&](const char* name) {
                return getProc(reinterpret_cast<const unsigned char*>(name));
            };
            // glXGetProcAddressARB may return a pointer even for a function the driver lacks, so
            // the extension string is checked before it.
            if (hasExtension(extensions, "GLX_EXT_buffer_age")) {
                a.queryDrawable = reinterpret_cast<decltype(a.queryDrawable)>(proc("glXQueryDrawable"));
                if (a.queryDrawable) mode_ = Mode::BufferAge;
            }
            if (mode_ == Mode::Whole && hasExtension(extensions, "GLX_MESA_copy_sub_buffer")) {
                a.copySubBuffer = reinterpret_cast<decltype(a.copySubBuffer)>(proc("glXCopySubBufferMESA"));
                if (a.copySubBuffer) mode_ = Mode::CopySubBuffer;
            }
        } else {
            dlclose(gl);
        }
    }
    if (!a.library) {
        if (void* egl = loaded("libEGL.so.1")) {
            auto currentContext = symbol<void* (*)()>(egl, "eglGetCurrentContext");
            auto currentDisplay = symbol<void* (*)()>(egl, "eglGetCurrentDisplay");
            auto currentSurface = symbol<void* (*)(int)>(egl, "eglGetCurrentSurface");
            auto queryString = symbol<const char* (*)(void*, int)>(egl, "eglQueryString");
            auto getProc = symbol<void* (*)(const char*)>(egl, "eglGetProcAddress");
            a.querySurface = symbol<decltype(a.querySurface)>(egl, "eglQuerySurface");
            if (currentContext && currentContext() && currentDisplay && currentSurface && queryString &&
                getProc && a.querySurface) {
                a.library = egl;
                a.eglDisplay = currentDisplay();
                a.surface = currentSurface(kEglDraw);
                const char* extensions = queryString(a.eglDisplay, kEglExtensions);
                if (hasExtension(extensions, "EGL_EXT_buffer_age")) mode_ = Mode::BufferAge;
                // Independent of the mode: a damage swap is also used when whole frames are
                // copied. The KHR name is tried first, and both functions take the same arguments.
                const char* damage = hasExtension(extensions, "EGL_KHR_swap_buffers_with_damage")
                                         ? "eglSwapBuffersWithDamageKHR"
                                     : hasExtension(extensions, "EGL_EXT_swap_buffers_with_damage")
                                         ? "eglSwapBuffersWithDamageEXT"
                                         : nullptr;
                if (damage) a.swapWithDamage = reinterpret_cast<decltype(a.swapWithDamage)>(getProc(damage));
            } else {
                dlclose(egl);
            }
        }
    }
    static const char* const kNames[] = {"whole frame", "buffer age", "copy of a part"};
    log(std::string("Window copy: ") + kNames[static_cast<int>(mode_)]);
}

// Defined here because unique_ptr needs the complete Api to delete it.
WindowSwap::~WindowSwap() = default;

PixelRect WindowSwap::toCopy(const PixelRect& changed, int width, int height, bool whole) {
    const PixelRect all{0, 0, width, height};
    // The stored size starts as 0 x 0, so the first frame of a real window is whole.
    if (width != width_ || height != height_) whole = true;
    width_ = width, height_ = height;
    PixelRect copy = whole ? all : changed.clipped(width, height);
    switch (mode_) {
    case Mode::Whole:
        return all;
    case Mode::CopySubBuffer:
        // Nothing else draws into the back buffer: once whole, it stays the last frame.
        if (!wholeShown_) copy = all;
        wholeShown_ = true;
        return copy;
    case Mode::BufferAge: {
        int age = 0;
        if (api_->queryDrawable) {
            unsigned value = 0;
            api_->queryDrawable(api_->display, api_->drawable, kGlxBackBufferAge, &value);
            age = static_cast<int>(value);
        } else if (!api_->querySurface(api_->eglDisplay, api_->surface, kEglBufferAge, &age)) {
            age = 0;
        }
        // Before the push: history_ may hold only earlier frames here, or this change would take
        // the place of the previous one and the oldest needed one would be left out.
        copy = partForAge(age, history_, copy, all);
        // A whole frame is stored as the full window, so a buffer from before it is later filled
        // completely.
        history_.push_front(whole ? all : changed.clipped(width, height));
        if (history_.size() > kHistory) history_.pop_back();
        return copy;
    }
    }
    return all;
}

// With age 1 the buffer holds the previous frame and `changed` is enough. With age 3, history[0]
// and history[1] are added; history[2] belongs to the frame the buffer already shows. Age 0, a
// negative one or one beyond the history gives `all`.
PixelRect WindowSwap::partForAge(int age, const std::deque<PixelRect>& history, const PixelRect& changed,
                                 const PixelRect& all) {
    // The back buffer shows the frame of `age` swaps ago: what changed since then is copied.
    if (age <= 0 || static_cast<std::size_t>(age) > history.size() + 1) return all;
    PixelRect copy = changed;
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(age); ++i) copy.add(history[i]);
    return copy;
}

void WindowSwap::show(const PixelRect& copied) {
    Api& a = *api_;
    if (mode_ == Mode::CopySubBuffer) {
        // Copies from back to front and leaves the back buffer as it is, which toCopy() relies on
        // in this mode.
        if (!copied.empty())
            a.copySubBuffer(a.display, a.drawable, copied.x0, copied.y0, copied.x1 - copied.x0,
                            copied.y1 - copied.y0);
        return;
    }
    // An empty change still swaps, through SDL, so the swaps stay in step with the entries in
    // history_.
    if (a.swapWithDamage && !copied.empty()) {
        // Origin, width and height: (10, 20) to (110, 70) becomes {10, 20, 100, 50}.
        const int rect[4] = {copied.x0, copied.y0, copied.x1 - copied.x0, copied.y1 - copied.y0};
        a.swapWithDamage(a.eglDisplay, a.surface, rect, 1);
        return;
    }
    SDL_GL_SwapWindow(window_);
}

} // namespace scene
