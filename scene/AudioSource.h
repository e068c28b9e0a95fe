#pragma once
// A sound on an object. Whether the game lets it sound (the sound preference) is the caller's test.
#include "scene/Component.h"

#include <string>

namespace scene {

class AudioSource : public CloneableComponent<AudioSource> {
public:
    std::string clip; // resource path ("sounds/click")
    bool loop = false;
    float volume = 1.0f;

    void configure(ComponentConfig& config) override;
    void onDestroy() override;
    void play();
    void stop();
    bool isPlaying() const;

private:
    int voice_ = -1;
};

} // namespace scene
