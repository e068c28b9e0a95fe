/*
 * Fills a light's fields from its configuration, with an empty kind meaning directional.
 */
#include "scene/Light.h"

#include "scene/ComponentConfig.h"

namespace scene {

void Light::configure(ComponentConfig& config) {
    // Does not start from the current kind, so an empty result resets it to Directional.
    std::string k;
    config.read("kind", k);
    if (k == "point")
        kind = LightKind::Point;
    else if (k.empty() || k == "directional")
        kind = LightKind::Directional;
    else
        config.fail("kind", "expected directional or point");
    config.read("intensity", intensity);
    config.read("color", color);
    config.read("range", range);
}

} // namespace scene
