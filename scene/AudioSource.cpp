/*
 * Plays a clip through the engine's audio and keeps the voice number, -1 for none, to stop or
 * query it later.
 */
#include "scene/AudioSource.h"

#include "scene/ComponentConfig.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"

namespace scene {

void AudioSource::configure(ComponentConfig& config) {
    config.read("clip", clip);
    config.read("loop", loop);
    config.read("volume", volume);
}

void AudioSource::play() {
    // A loop still sounding is left alone; a one-shot gets a new voice on every call.
    if (voice_ >= 0 && loop && engine().audio().isPlaying(voice_)) return;
    voice_ = engine().audio().play(clip, loop, volume, gameObject().name());
}

void AudioSource::stop() {
    if (voice_ >= 0) engine().audio().stop(voice_);
    voice_ = -1;
}

bool AudioSource::isPlaying() const {
    return voice_ >= 0 && engine().audio().isPlaying(voice_);
}

void AudioSource::onDestroy() {
    if (voice_ >= 0) engine().audio().stop(voice_);
    voice_ = -1;
}

} // namespace scene
