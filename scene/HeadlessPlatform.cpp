/*
 * Stands in for real audio and device services by appending requests to lists that can be
 * inspected afterwards.
 */
#include "scene/HeadlessPlatform.h"

#include "scene/Engine.h"
#include "scene/StoreLink.h"

#include <algorithm>

namespace scene {

void HeadlessDevice::openLink(const std::string& url) {
    links.push_back(url);
    if (auto address = openableAddress(url)) opened.push_back(std::move(*address));
}

unsigned long long HeadlessAudio::currentFrame() const {
    return engine ? engine->loop().frameCount() : 0;
}

// Ids count up from 1. Loop and volume are ignored, and a voice has no length of its own: it
// counts as playing until stop is called with its id.
int HeadlessAudio::play(const std::string& clipPath, bool, float, const std::string& objectName) {
    events.push_back({SoundEvent::Kind::Play, clipPath, objectName, currentFrame()});
    voices_.emplace_back(++next_, objectName);
    return next_;
}

void HeadlessAudio::stop(int voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](auto& v) { return v.first == voice; });
    // An unknown or already stopped voice leaves no event.
    if (it == voices_.end()) return;
    events.push_back({SoundEvent::Kind::Stop, "", it->second, currentFrame()});
    voices_.erase(it);
}

bool HeadlessAudio::isPlaying(int voice) const {
    return std::any_of(voices_.begin(), voices_.end(), [voice](auto& v) { return v.first == voice; });
}

HeadlessPlatform::HeadlessPlatform(std::string dataFolder, std::string language, Vec2 screen)
    : screen_(screen), device_(std::move(dataFolder), std::move(language)) {}

} // namespace scene
