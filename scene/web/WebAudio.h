#pragma once
// Sounds through the toolchain's OpenAL (Web Audio underneath): each clip a buffer loaded once, each voice one
// of a fixed set of sources. The browser starts the audio on the first touch, click or key; until then, and
// without audio at all, voices play silently and nothing fails. While nothing plays the audio is stopped.
#include "scene/Platform.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace scene {

class WebAudio : public Audio {
  public:
    // `findClip` turns a resource path into a file path ("" when absent).
    explicit WebAudio(std::function<std::string(const std::string&)> findClip);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    int play(const std::string& clipPath, bool loop, float volume, const std::string& objectName) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;

    bool open() const { return context_ != nullptr; }
    // Called every tick: opens the audio on the first call (making an audio context takes a browser tens of
    // milliseconds, better spent after the first frame than before it); then stops it running a while after
    // the last voice ended. The next play opens or runs it again.
    void update();

  private:
    void openDevice();
    unsigned buffer(const std::string& clipPath);

    std::function<std::string(const std::string&)> findClip_;
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::unordered_map<std::string, unsigned> buffers_; // 0: not readable
    std::vector<unsigned> sources_;
    std::vector<int> sourceVoice_; // the voice each source plays
    int nextVoice_ = 0;
    bool tried_ = false; // to open the device
    bool running_ = true;
    double lastHeard_ = 0.0; // emscripten_get_now() milliseconds
};

} // namespace scene
