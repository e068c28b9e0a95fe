/*
 * Plays sound clips through OpenAL on a fixed set of sources, with decoding done elsewhere and
 * reported through a callback. play() hands out a voice number at once; if the clip is still
 * decoding, the voice is parked in waiting_ until decoded() has the samples stored and calls
 * start(). update() halts the audio after a spell of silence, and start() sets it going again.
 * context_ stays null when no audio could be opened, and play() then returns -1.
 */
#include "scene/web/WebAudio.h"

#include "scene/Log.h"

#include "scene/web/WebPage.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace scene {

namespace {

constexpr int kSources = 16;
// Silence before the audio stops: sounds in quick succession keep it running.
constexpr double kStopAfterMs = 1500.0;

// The one audio of the page, for the decoder's callbacks (none after it is gone).
WebAudio* live = nullptr;

} // namespace

WebAudio::WebAudio(std::function<std::string(const std::string&)> findClip, std::string lateFolder)
    : findClip_(std::move(findClip)), lateFolder_(std::move(lateFolder)) {
    live = this;
}

// tried_ is set before anything can fail, so a failed opening is not repeated. device_ and
// context_ are filled in only once the context is current, and a partial opening is undone on the
// way out.
void WebAudio::openDevice() {
    tried_ = true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        log("No audio device: sounds are silent");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        log("No audio context: sounds are silent");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    device_ = device;
    context_ = context;
    sources_.assign(kSources, 0);
    alGenSources(kSources, sources_.data());
    sourceVoice_.assign(kSources, -1);
    lastHeard_ = emscripten_get_now();
    // Stops the mixing timer that the new context started.
    tessora_web_audio_run(1);
}

WebAudio::~WebAudio() {
    // Cleared first, so a decode that ends later is dropped in decoded().
    live = nullptr;
    if (!context_) return;
    alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    // After the sources, since OpenAL refuses to delete a buffer that a source still holds.
    for (auto& [path, c] : clips_)
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// The new entry starts as Decoding, so a second play of the path finds it and starts no second
// decode. A failed clip stays in the map too and is not tried again.
WebAudio::Clip& WebAudio::clip(const std::string& clipPath) {
    if (auto it = clips_.find(clipPath); it != clips_.end()) return it->second;
    Clip& c = clips_[clipPath];
    // In the package, or else beside the page.
    const std::string file = findClip_(clipPath);
    // Joined without a separator: "late/" and "music/menu" give "late/music/menu.ogg".
    const std::string url = file.empty() ? lateFolder_ + clipPath + ".ogg" : std::string();
    // The id is the index in decoding_, which only grows, so an id stays valid while other clips
    // are added.
    const int id = static_cast<int>(decoding_.size());
    decoding_.push_back(clipPath);
    tessora_web_decode_audio(file.c_str(), url.c_str(), this, id, &WebAudio::decoded);
    return c;
}

// `user` may point to an object that is gone, so it is compared with `live` before it is used.
// With frames of 0 or less, `samples` is a text with the reason, or null.
void WebAudio::decoded(void* user, int id, const float* samples, int frames, int channels, int rate) {
    auto* self = static_cast<WebAudio*>(user);
    if (self != live || id < 0 || static_cast<size_t>(id) >= self->decoding_.size()) return;
    const std::string clipPath = self->decoding_[static_cast<size_t>(id)];
    if (frames <= 0) {
        const std::string reason = samples ? reinterpret_cast<const char*>(samples) : "";
        self->clips_[clipPath].state = Clip::State::Failed;
        log("Sound not readable: " + clipPath + (reason.empty() ? "" : ": " + reason));
    } else {
        self->clipDecoded(clipPath, samples, frames, channels, rate);
    }
    // Voices that waited for this clip play now, or never.
    std::vector<Waiting> ready;
    // Kept in the order of their plays, which decides who gets a source when few are free.
    std::erase_if(self->waiting_, [&](const Waiting& w) {
        if (w.clip != clipPath) return false;
        ready.push_back(w);
        return true;
    });
    const Clip& c = self->clips_[clipPath];
    for (const Waiting& w : ready)
        if (c.state == Clip::State::Ready) self->start(w.voice, c.buffer, w.loop, w.volume);
}

void WebAudio::clipDecoded(const std::string& clipPath, const float* samples, int frames, int channels,
                           int rate) {
    Clip& c = clips_[clipPath];
    // Failed until the upload has worked, so each early return leaves the right state.
    c.state = Clip::State::Failed;
    if (!context_ || rate <= 0 || (channels != 1 && channels != 2)) {
        log("Sound not playable: " + clipPath);
        return;
    }
    // 16-bit interleaved, which every OpenAL takes.
    std::vector<std::int16_t> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    // The input holds one channel after the other, the output alternates them. For stereo with 3
    // frames, frame 1 of channel 1 goes from samples[4] to pcm[3].
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i) {
            const float v = std::clamp(
                samples[static_cast<size_t>(ch) * static_cast<size_t>(frames) + static_cast<size_t>(i)],
                -1.0f, 1.0f);
            // Scaled by 32767 after the clamp, so 1.0 and -1.0 both fit 16 bits; 0.5 becomes
            // 16384.
            pcm[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(ch)] =
                static_cast<std::int16_t>(std::lround(v * 32767.0f));
        }
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), rate);
    if (alGetError() != AL_NO_ERROR) {
        log("Sound not playable: " + clipPath);
        alDeleteBuffers(1, &b);
        return;
    }
    c.buffer = b;
    c.state = Clip::State::Ready;
}

int WebAudio::newVoice() {
    nextVoice_ = (nextVoice_ + 1) & 0x7FFFFFFF;
    return nextVoice_;
}

int WebAudio::slotOf(int voice) const {
    for (size_t i = 0; i < sourceVoice_.size(); ++i)
        if (sourceVoice_[i] == voice) return static_cast<int>(i);
    return -1;
}

// Takes the first source that is not playing and returns false when all are busy; no running sound
// is cut off for a new one.
bool WebAudio::start(int voice, unsigned buffer, bool loop, float volume) {
    tessora_web_audio_poll();
    int slot = -1;
    for (int i = 0; i < kSources && slot < 0; ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(sources_[static_cast<size_t>(i)], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) slot = i;
    }
    if (slot < 0) return false;
    const ALuint source = sources_[static_cast<size_t>(slot)];
    // OpenAL does not let a playing or paused source change its buffer.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    if (!running_) {
        running_ = true;
        tessora_web_audio_run(1);
    }
    lastHeard_ = emscripten_get_now();
    alSourcePlay(source);
    // The former voice is overwritten here, so a late stop() or isPlaying() with its number cannot
    // reach the new sound.
    sourceVoice_[static_cast<size_t>(slot)] = voice;
    return true;
}

int WebAudio::play(const std::string& clipPath, bool loop, float volume, const std::string&) {
    if (!tried_) openDevice();
    if (!context_) return -1;
    const Clip& c = clip(clipPath);
    if (c.state == Clip::State::Failed) return -1;
    const int voice = newVoice();
    if (c.state == Clip::State::Decoding) {
        waiting_.push_back({voice, clipPath, loop, volume});
        return voice;
    }
    return start(voice, c.buffer, loop, volume) ? voice : -1;
}

void WebAudio::stop(int voice) {
    if (!context_ || voice < 0) return;
    // Without this a voice stopped during decoding would start once its clip is ready.
    std::erase_if(waiting_, [&](const Waiting& w) { return w.voice == voice; });
    if (const int slot = slotOf(voice); slot >= 0) alSourceStop(sources_[static_cast<size_t>(slot)]);
}

void WebAudio::update() {
    if (!tried_) openDevice();
    if (!context_ || !running_) return;
    const double now = emscripten_get_now();
    // A voice waiting for its clip counts as sound, so the audio is not halted just before it
    // starts.
    if (!waiting_.empty()) {
        lastHeard_ = now;
        return;
    }
    tessora_web_audio_poll();
    for (const ALuint source : sources_) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            lastHeard_ = now;
            return;
        }
    }
    // With sound last seen at 10000 ms, an update at 11400 keeps the audio on and one at 11500
    // stops it.
    if (now - lastHeard_ >= kStopAfterMs) {
        running_ = false;
        tessora_web_audio_run(0);
    }
}

bool WebAudio::isPlaying(int voice) const {
    if (!context_ || voice < 0) return false;
    // A voice waiting for its clip is as good as playing: it starts when the clip is there.
    if (std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.voice == voice; }))
        return true;
    // A finished sound keeps its entry in sourceVoice_ until the source is reused, so the source's
    // state has the last word.
    const int slot = slotOf(voice);
    if (slot < 0) return false;
    tessora_web_audio_poll();
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[static_cast<size_t>(slot)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

} // namespace scene
