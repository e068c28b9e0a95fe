#pragma once
// Sounds through the toolchain's OpenAL (Web Audio underneath): each clip a buffer loaded once, each voice one
// of a fixed set of sources. The browser starts the audio on the first touch, click or key; until then, and
// without audio at all, voices play silently and nothing fails. While nothing plays the audio is stopped.
// Clips are Ogg Vorbis, decoded by the browser (decodeAudioData) off the main thread: a clip's first play
// starts its decoding and the voice waits for it, playing as soon as its samples are there (unless stopped
// before). A clip the package lacks is fetched from `lateFolder` + clip + ".ogg" beside the page: the menu's
// music arrives after the first frame.
#include "scene/Platform.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace scene {

class WebAudio : public Audio {
public:
    // `findClip` turns a resource path into a file path ("" when absent).
    WebAudio(std::function<std::string(const std::string&)> findClip, std::string lateFolder);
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
    struct Clip {
        enum class State { Decoding, Ready, Failed } state = State::Decoding;
        unsigned buffer = 0;
    };
    struct Waiting { // a voice whose clip is being decoded
        int voice;
        std::string clip;
        bool loop;
        float volume;
    };
    static void decoded(void* user, int id, const float* samples, int frames, int channels, int rate);
    void openDevice();
    // Starts decoding the clip on its first call.
    Clip& clip(const std::string& clipPath);
    void clipDecoded(const std::string& clipPath, const float* samples, int frames, int channels, int rate);
    int newVoice();
    bool start(int voice, unsigned buffer, bool loop, float volume);
    int slotOf(int voice) const;

    std::function<std::string(const std::string&)> findClip_;
    std::string lateFolder_;
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::unordered_map<std::string, Clip> clips_;
    std::vector<std::string> decoding_; // clip paths by decoding id
    std::vector<Waiting> waiting_;
    std::vector<unsigned> sources_;
    std::vector<int> sourceVoice_; // the voice each source plays
    int nextVoice_ = 0;
    bool tried_ = false; // to open the device
    bool running_ = true;
    double lastHeard_ = 0.0; // emscripten_get_now() milliseconds
};

} // namespace scene
