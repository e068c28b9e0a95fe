#include "app/GameComponents.h"

#include "play/GestureShow.h"
#include "play/killBlock.h"
#include "play/levelBuild.h"
#include "play/shakeBlock.h"
#include "play/showPair.h"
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

void registerGameComponents(scene::ComponentRegistry& registry) {
    // Each screen's components are added here as they are built.
    registry.add<touchControl>("touchControl");
    registry.add<levelBuild>("levelBuild");
    registry.add<killBlock>("killBlock");
    registry.add<shakeBlock>("shakeBlock");
    registry.add<showPair>("showPair");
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
