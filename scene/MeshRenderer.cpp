/*
 * Reads a renderer's mesh and material from configuration and applies later material changes,
 * which raise version_ and notify the world.
 */
#include "scene/MeshRenderer.h"

#include "scene/ComponentConfig.h"
#include "scene/Engine.h"

namespace scene {

void MeshRenderer::configure(ComponentConfig& config) {
    std::string kind;
    config.read("mesh", kind);
    if (kind == "tile")
        mesh = MeshKind::Tile;
    else if (kind == "box" || kind.empty())
        mesh = MeshKind::Box;
    else if (kind == "quad")
        mesh = MeshKind::Quad;
    else if (kind == "sky")
        mesh = MeshKind::Sky;
    else
        config.fail("mesh", "unknown mesh '" + kind + "'");
    // A quad's size is read as two numbers and its depth set to 0, so a size of 3 by 2 becomes (3,
    // 2, 0).
    if (mesh == MeshKind::Quad) {
        Vec2 s{size.x, size.y};
        config.read("size", s);
        size = Vec3(s, 0.0f);
    } else {
        config.read("size", size);
    }
    config.read("color", material.color);
    config.read("texture", material.texture);
    config.read("unlit", material.unlit);
    config.read("transparent", material.transparent);
    config.read("order", order);
    config.read("overlay", overlay);
}

// The counter lets a holder of an earlier version() value see that the material has changed;
// writing to material directly does not raise it.
void MeshRenderer::setTexture(const std::string& path) {
    material.texture = path;
    ++version_;
    engine().world().touchVisuals();
}

void MeshRenderer::setColor(Vec4 color) {
    material.color = color;
    ++version_;
    engine().world().touchVisuals();
}

} // namespace scene
