#pragma once
// A component that writes down what the engine does to it, for the engine's timing tests.
#include "scene/Api.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ProbeLog {
    static std::vector<std::string>& events() {
        static std::vector<std::string> e;
        return e;
    }
    static void add(std::string e) { events().push_back(std::move(e)); }
};

class Probe : public scene::Component {
public:
    std::string label;
    scene::GameObject* other = nullptr;
    const scene::Template* spawn = nullptr;
    int updates = 0;
    // Run in the next per-frame step only.
    std::function<void(Probe&)> onNextUpdate;
    // A scene time told to the engine in every step, as a clock tells its next second.
    std::optional<double> wakeAt;

    void configure(scene::ComponentConfig& c) override {
        c.read("label", label);
        c.object("other", other);
        c.tmpl("spawn", spawn);
    }
    void setup() override { ProbeLog::add(label + ":setup@" + std::to_string(engine().loop().frameCount())); }
    void update() override {
        ++updates;
        ProbeLog::add(label + ":update@" + std::to_string(engine().loop().frameCount()));
        if (auto step = std::exchange(onNextUpdate, nullptr)) step(*this);
        if (wakeAt) engine().loop().wakeAt(*wakeAt);
    }
    void onDestroy() override {
        ProbeLog::add(label + ":destroy@" + std::to_string(engine().loop().frameCount()));
    }

    scene::Routine waitThenLog(float seconds, std::string what) {
        co_await scene::wait(seconds);
        ProbeLog::add(what + "@" + std::to_string(engine().loop().frameCount()));
        co_await scene::wait(seconds);
        ProbeLog::add(what + "-again@" + std::to_string(engine().loop().frameCount()));
    }
};

// Refers to a label on an object that may stand anywhere in the file.
class LabelProbe : public scene::Component {
public:
    scene::TextLabel* caption = nullptr;
    void configure(scene::ComponentConfig& c) override { c.label("caption", caption); }
};

} // namespace testing_support
