#include "app/GameComponents.h"

#include "play/GestureShow.h"
#include "play/HintTurn.h"
#include "play/LevelController.h"
#include "play/TileRemoval.h"
#include "play/TileShake.h"
#include "scene/ComponentRegistry.h"
#include "selection/LevelSelect.h"
#include "selection/startNewGame.h"
#include "selection/touchControl.h"
#include "ui/Advertisment.h"
#include "ui/LevelList.h"
#include "ui/Localisation.h"
#include "ui/gameExitMessage.h"
#include "ui/help.h"
#include "ui/levelExitMessage.h"
#include "ui/looseMessage.h"
#include "ui/mainMenu.h"
#include "ui/rateMessage.h"
#include "ui/setting.h"
#include "ui/splashes.h"
#include "ui/winMessage.h"

namespace app {

void registerGameComponents() {
    [[maybe_unused]] auto& registry = scene::ComponentRegistry::instance();
    // Each screen's components are added here as they are built.
    registry.add<touchControl>("touchControl");
    registry.add<LevelController>("LevelController");
    registry.add<TileRemoval>("TileRemoval");
    registry.add<TileShake>("TileShake");
    registry.add<HintTurn>("HintTurn");
    registry.add<GestureShow>("GestureShow");
    registry.add<levelExitMessage>("levelExitMessage");
    registry.add<winMessage>("winMessage");
    registry.add<looseMessage>("looseMessage");
    registry.add<splashes>("splashes");
    registry.add<mainMenu>("mainMenu");
    registry.add<gameExitMessage>("gameExitMessage");
    registry.add<rateMessage>("rateMessage");
    registry.add<help>("help");
    registry.add<Advertisment>("Advertisment");
    registry.add<Localisation>("Localisation");
    registry.add<LevelList>("LevelList");
    registry.add<setting>("setting");
    registry.add<LevelSelect>("LevelSelect");
    registry.add<startNewGame>("startNewGame");
}

} // namespace app
