#pragma once
// A label whose text is one entry of the string table, in the device language, filled at set-up:
// fixed captions of a screen that no code has to know by name.
#include "scene/Api.h"

#include <string>

namespace game {
class GameSession;
}

class StringLabel : public scene::Component {
public:
    explicit StringLabel(game::GameSession& session) : session_(session) {}

    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    bool hasFrameStep() const override { return false; }

private:
    game::GameSession& session_;
    std::string key_;
};
