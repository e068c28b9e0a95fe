#pragma once
// Sounds through SDL2_mixer: each clip is a chunk loaded once, each voice a mixer channel. Without an
// audio device it stays silent and never fails.
#include "scene/Platform.h"

#include <SDL_mixer.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace scene {

class SdlAudio : public Audio {
public:
    // `findClip` turns a resource path into a file path ("" when absent).
    explicit SdlAudio(std::function<std::string(const std::string&)> findClip);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int play(const std::string& clipPath, bool loop, float volume, const std::string& objectName) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;

    // False when no device opened: everything is then silent.
    bool open() const { return open_; }

private:
    Mix_Chunk* chunk(const std::string& clipPath);

    std::function<std::string(const std::string&)> findClip_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelVoice_; // the voice each channel plays
    int nextVoice_ = 0;
    bool open_ = false;
};

} // namespace scene
