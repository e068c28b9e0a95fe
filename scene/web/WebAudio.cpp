#include "scene/web/WebAudio.h"

#include "scene/FileIo.h"
#include "scene/Log.h"

#include "scene/web/WebPage.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace scene {

namespace {

constexpr int kSources = 16;
// Silence before the audio stops: sounds in quick succession keep it running.
constexpr double kStopAfterMs = 1500.0;

struct Pcm {
    ALenum format = 0;
    ALsizei rate = 0;
    std::string_view samples;
};

std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{u[0]} | (std::uint32_t{u[1]} << 8) | (std::uint32_t{u[2]} << 16) | (std::uint32_t{u[3]} << 24);
}
std::uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

// Plain PCM RIFF files, 8 or 16 bits, mono or stereo: what the game ships.
bool parseWav(const std::string& bytes, Pcm& out, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int channels = 0, bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = le32(bytes.data() + at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            error = "a chunk runs past the end";
            return false;
        }
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            if (le16(bytes.data() + body) != 1) {
                error = "not PCM";
                return false;
            }
            channels = le16(bytes.data() + body + 2);
            out.rate = static_cast<ALsizei>(le32(bytes.data() + body + 4));
            bits = le16(bytes.data() + body + 14);
            haveFormat = true;
        } else if (bytes.compare(at, 4, "data") == 0) {
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            out.samples = std::string_view(bytes).substr(body, size);
            if (channels == 1 && bits == 8) out.format = AL_FORMAT_MONO8;
            else if (channels == 1 && bits == 16) out.format = AL_FORMAT_MONO16;
            else if (channels == 2 && bits == 8) out.format = AL_FORMAT_STEREO8;
            else if (channels == 2 && bits == 16) out.format = AL_FORMAT_STEREO16;
            if (!out.format || out.rate <= 0) {
                error = "unsupported sample format";
                return false;
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    error = "no sample data";
    return false;
}

} // namespace

WebAudio::WebAudio(std::function<std::string(const std::string&)> findClip) : findClip_(std::move(findClip)) {}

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
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    device_ = device;
    context_ = context;
    sources_.assign(kSources, 0);
    alGenSources(kSources, sources_.data());
    sourceVoice_.assign(kSources, -1);
    lastHeard_ = emscripten_get_now();
}

WebAudio::~WebAudio() {
    if (!context_)
        return;
    alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [path, b] : buffers_)
        if (b)
            alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned WebAudio::buffer(const std::string& clipPath) {
    if (auto it = buffers_.find(clipPath); it != buffers_.end())
        return it->second;
    ALuint b = 0;
    const std::string file = findClip_(clipPath);
    std::string error;
    Pcm pcm;
    if (file.empty()) {
        log("Sound not found: " + clipPath);
    } else if (auto bytes = readWholeFile(file); !bytes) {
        log("Sound not readable: " + clipPath);
    } else if (!parseWav(*bytes, pcm, error)) {
        log("Sound not readable: " + clipPath + ": " + error);
    } else {
        alGenBuffers(1, &b);
        alBufferData(b, pcm.format, pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size()), pcm.rate);
        if (alGetError() != AL_NO_ERROR) {
            log("Sound not playable: " + clipPath);
            alDeleteBuffers(1, &b);
            b = 0;
        }
    }
    buffers_.emplace(clipPath, b);
    return b;
}

int WebAudio::play(const std::string& clipPath, bool loop, float volume, const std::string&) {
    if (!tried_)
        openDevice();
    if (!context_)
        return -1;
    const ALuint b = buffer(clipPath);
    if (!b)
        return -1;
    int slot = -1;
    for (int i = 0; i < kSources && slot < 0; ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(sources_[static_cast<size_t>(i)], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            slot = i;
    }
    if (slot < 0)
        return -1;
    const ALuint source = sources_[static_cast<size_t>(slot)];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(b));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    if (!running_) {
        running_ = true;
        tessora_web_audio_run(1);
    }
    lastHeard_ = emscripten_get_now();
    alSourcePlay(source);
    // Voice ids carry their source so that a reused source is told apart from an old voice.
    nextVoice_ = (nextVoice_ + 1) & 0x3FFFFFF;
    const int voice = (nextVoice_ << 5) | slot;
    sourceVoice_[static_cast<size_t>(slot)] = voice;
    return voice;
}

void WebAudio::stop(int voice) {
    if (!context_ || voice < 0)
        return;
    const int slot = voice & 31;
    if (slot < kSources && sourceVoice_[static_cast<size_t>(slot)] == voice)
        alSourceStop(sources_[static_cast<size_t>(slot)]);
}

void WebAudio::update() {
    if (!tried_)
        openDevice();
    if (!context_ || !running_)
        return;
    const double now = emscripten_get_now();
    for (const ALuint source : sources_) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            lastHeard_ = now;
            return;
        }
    }
    if (now - lastHeard_ >= kStopAfterMs) {
        running_ = false;
        tessora_web_audio_run(0);
    }
}

bool WebAudio::isPlaying(int voice) const {
    if (!context_ || voice < 0)
        return false;
    const int slot = voice & 31;
    if (slot >= kSources || sourceVoice_[static_cast<size_t>(slot)] != voice)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[static_cast<size_t>(slot)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

} // namespace scene
