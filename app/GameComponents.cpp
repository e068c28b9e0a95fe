/*
 * Registers the game's component types under string names, so that a loaded scene can ask for a
 * component by name. Plain types go to the registry's own typed add, while types whose constructor
 * takes the game session go through addWithSession, which stores a factory that passes it in.
 */
#include "app/GameComponents.h"

#include "play/BoardZoom.h"
#include "play/GestureShow.h"
#include "play/HintTurn.h"
#include "play/KeyboardControl.h"
#include "play/LevelController.h"
#include "play/SideBadge.h"
#include "play/TileRemoval.h"
#include "play/TileShake.h"
#include "play/TouchControl.h"
#include "scene/ComponentRegistry.h"
#include "selection/LevelSelect.h"
#include "selection/NewGameScreen.h"
#include "session/GameSession.h"
#include "ui/Advertisement.h"
#include "ui/GameExitMessage.h"
#include "ui/HelpScreen.h"
#include "ui/LevelExitMessage.h"
#include "ui/LossMessage.h"
#include "ui/MainMenu.h"
#include "ui/MenuKeys.h"
#include "ui/RateMessage.h"
#include "ui/SplashScreen.h"
#include "ui/StringLabel.h"
#include "ui/WinMessage.h"

#include <memory>

namespace app {
namespace {

// A component type built with the session handed in.
template <class T>
void addWithSession(scene::ComponentRegistry& registry, const char* name, game::GameSession& session) {
    // The factory may run long after this function has returned. Capturing the reference parameter
    // by reference binds to the caller's session object, so the stored lambda stays valid as long
    // as that session lives. Each call makes a new component.
    registry.add(name, [&session] { return std::make_unique<T>(session); });
}

} // namespace

void registerGameComponents(scene::ComponentRegistry& registry, game::GameSession& session) {
    // Scene files refer to these strings, so a class can be renamed freely but its string here
    // cannot. A new component whose constructor needs the session has to be added with
    // addWithSession.
    registry.add<TouchControl>("TouchControl");
    registry.add<BoardZoom>("BoardZoom");
    addWithSession<LevelController>(registry, "LevelController", session);
    registry.add<TileRemoval>("TileRemoval");
    registry.add<TileShake>("TileShake");
    registry.add<HintTurn>("HintTurn");
    registry.add<GestureShow>("GestureShow");
    addWithSession<SideBadge>(registry, "SideBadge", session);
    addWithSession<StringLabel>(registry, "StringLabel", session);
    registry.add<KeyboardControl>("KeyboardControl");
    registry.add<MenuKeys>("MenuKeys");
    addWithSession<LevelExitMessage>(registry, "LevelExitMessage", session);
    addWithSession<WinMessage>(registry, "WinMessage", session);
    addWithSession<LossMessage>(registry, "LossMessage", session);
    addWithSession<SplashScreen>(registry, "SplashScreen", session);
    addWithSession<MainMenu>(registry, "MainMenu", session);
    addWithSession<GameExitMessage>(registry, "GameExitMessage", session);
    addWithSession<RateMessage>(registry, "RateMessage", session);
    addWithSession<HelpScreen>(registry, "HelpScreen", session);
    registry.add<Advertisement>("Advertisement");
    addWithSession<LevelSelect>(registry, "LevelSelect", session);
    addWithSession<NewGameScreen>(registry, "NewGameScreen", session);
}

} // namespace app
