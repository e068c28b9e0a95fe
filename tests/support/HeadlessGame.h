#pragma once
// A headless engine on a temporary data folder: the fixture game tests build on.
#include "support/TempDir.h"

#include "scene/Driver.h"
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Log.h"
#include "scene/Random.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace testing_support {

class HeadlessGame {
public:
    // Makes the platform on the data folder and in the language given (a headless one of a test's own).
    using PlatformMaker = std::function<std::unique_ptr<scene::HeadlessPlatform>(std::string, std::string)>;

    explicit HeadlessGame(std::string assetRoot = scene::Resources::defaultRoot(),
                          std::string language = "English", const PlatformMaker& makePlatform = nullptr)
        : platform_(makePlatform
                        ? makePlatform(data_.str(), std::move(language))
                        : std::make_unique<scene::HeadlessPlatform>(data_.str(), std::move(language))),
          engine_(*platform_, std::move(assetRoot)), driver_(engine_) {
        scene::Log::clear();
        engine_.random().seed(12345);
    }

    scene::Engine& engine() { return engine_; }
    scene::Driver& driver() { return driver_; }
    scene::HeadlessPlatform& platform() { return *platform_; }
    const std::string dataDir() const { return data_.str(); }

    // How many times a sound of the object with this name was started.
    int playCount(const std::string& objectName) const {
        const auto& ev = platform_->headlessAudio().events;
        return static_cast<int>(std::count_if(ev.begin(), ev.end(), [&](const scene::SoundEvent& e) {
            return e.kind == scene::SoundEvent::Kind::Play && e.object == objectName;
        }));
    }

private:
    TempDir data_;
    std::unique_ptr<scene::HeadlessPlatform> platform_;
    scene::Engine engine_;
    scene::Driver driver_;
};

} // namespace testing_support
