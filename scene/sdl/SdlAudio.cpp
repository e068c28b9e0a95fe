/*
 * Plays clips on mixer channels and hands out voice ids that outlive the channel's use. A play
 * loads its clip through chunk(), starts it on a free channel and records the new id in
 * channelVoice_. stop() and isPlaying() take the channel back out of the id and act only while
 * that record still matches, so an old id cannot touch a newer sound.
 */
#include "scene/sdl/SdlAudio.h"

#include "scene/Log.h"

#include <SDL.h>

#include <algorithm>

namespace scene {

namespace {
constexpr int kChannels = 16;
constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;
} // namespace

SdlAudio::SdlAudio(std::function<std::string(const std::string&)> findClip) : findClip_(std::move(findClip)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(std::string("No audio: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        log(std::string("No audio device: ") + Mix_GetError());
        // The destructor returns early while open_ is false, so the subsystem has to be released
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channelVoice_.assign(kChannels, -1);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback halts before the chunks it reads are freed, and they go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(const std::string& clipPath) {
    if (auto it = chunks_.find(clipPath); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    const std::string file = findClip_(clipPath);
    if (file.empty())
        log("Sound not found: " + clipPath);
    else if (!(c = Mix_LoadWAV(file.c_str())))
        log("Sound not readable: " + clipPath + ": " + Mix_GetError());
    // A failure is kept as null too, so a missing clip is searched for and logged once.
    chunks_.emplace(clipPath, c);
    return c;
}

int SdlAudio::play(const std::string& clipPath, bool loop, float volume, const std::string&) {
    if (!open_) return -1;
    Mix_Chunk* c = chunk(clipPath);
    if (!c) return -1;
    // With all 16 channels busy this returns -1 and the new sound is dropped.
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelVoice_.size())) return -1;
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // Voice ids carry their channel so that a reused channel is told apart from an old voice.
    nextVoice_ = (nextVoice_ + 1) & 0x3FFFFFF;
    // The low five bits hold the channel and 26 bits the counter, so the id is never negative:
    // counter 3 on channel 2 gives 98.
    const int voice = (nextVoice_ << 5) | channel;
    channelVoice_[static_cast<size_t>(channel)] = voice;
    return voice;
}

void SdlAudio::stop(int voice) {
    if (!open_ || voice < 0) return;
    const int channel = voice & 31;
    if (channel < static_cast<int>(channelVoice_.size()) &&
        channelVoice_[static_cast<size_t>(channel)] == voice)
        Mix_HaltChannel(channel);
}

bool SdlAudio::isPlaying(int voice) const {
    if (!open_ || voice < 0) return false;
    const int channel = voice & 31;
    return channel < static_cast<int>(channelVoice_.size()) &&
           channelVoice_[static_cast<size_t>(channel)] == voice && Mix_Playing(channel) != 0;
}

} // namespace scene
