/*
 * Starts a run with empty choices and no catalogue, and feeds the catalogue's probe through a
 * callback.
 */
#include "session/GameSession.h"

#include "scene/Device.h"
#include "scene/Resources.h"

namespace game {

GameSession::GameSession(const scene::Resources& resources, const scene::Device& device)
    : editor(device.dataFolder()), strings(resources, device), resources_(resources),
      dataFolder_(device.dataFolder()) {}

levels::ResourceText GameSession::resourceText() const {
    // Captures the Resources object, not the session, so the callback depends on the resources'
    // lifetime alone.
    return [&resources = resources_](const std::string& path) { return resources.text(path); };
}

void GameSession::buildCatalogue() {
    catalogue = std::make_shared<levels::MahjongLevels>();
    catalogue->initializeLevels(resourceText());
}

} // namespace game
