#pragma once
// A headless game with its own session, the game's components registered to be built with it: each
// one starts as a run of the game starts, with nothing chosen and no strings loaded.
#include "support/HeadlessGame.h"

#include "app/common/Session.h"
#include "session/GameSession.h"

#include <memory>
#include <utility>

namespace testing_support {

class SessionGame : public HeadlessGame {
public:
    template <class... Args>
    explicit SessionGame(Args&&... args)
        : HeadlessGame(std::forward<Args>(args)...), session_(app::openSession(engine())) {}

    game::GameSession& session() { return *session_; }

private:
    std::unique_ptr<game::GameSession> session_;
};

// Chooses a shipped level by its file name ("d7", "s3") with a fresh catalogue, as the carousel
// would.
inline void chooseLevel(game::GameSession& session, const std::string& file) {
    session.buildCatalogue();
    session.choices.mode = file[0] == 's' ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided;
    session.choices.chosen() = {std::stoi(file.substr(1)) - 1, file};
}

} // namespace testing_support
