#pragma once
// The parsed form of a scene or template file: an object tree with its components, checked once.
#include "base/Result.h"
#include "scene/Component.h"
#include "scene/ComponentConfig.h"
#include "scene/Math.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace scene {

class Engine;

struct ComponentDesc {
    std::string type;
    nlohmann::json fields;
    bool enabled = true;
    // Engine parts are configured once and copied; game components are configured per copy.
    std::unique_ptr<Component> prototype;
};

// Placement that replaces the file's own while the screen is wider than tall; absent parts stay.
struct LandscapePlacement {
    std::optional<Vec3> position;
    std::optional<Vec3> rotation;
    std::optional<Vec3> scale;
};

struct ObjectDesc {
    std::string name;
    std::string tag;
    bool active = true;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};
    Vec3 scale{1.0f};
    std::optional<LandscapePlacement> landscape;
    std::vector<ComponentDesc> components;
    std::vector<std::unique_ptr<ObjectDesc>> children;
};

template <class T> using SceneFileResult = base::Result<T, SceneFileFault>;

// The objects of a scene file, or why not: the reason, and a message naming the file, the object
// and the name at fault. Engine parts are configured once here, from the engine's registry.
SceneFileResult<std::vector<std::unique_ptr<ObjectDesc>>>
parseSceneFile(const std::string& file, const std::string& text, Engine& engine);
// The root object of a template file, or why not.
SceneFileResult<std::unique_ptr<ObjectDesc>> parseTemplateFile(const std::string& file,
                                                               const std::string& text, Engine& engine);

} // namespace scene
