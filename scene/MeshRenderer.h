#pragma once
// What an object looks like: a built-in mesh and a material.
#include "scene/Component.h"
#include "scene/Math.h"
#include "scene/Pooled.h"

#include <string>

namespace scene {

enum class MeshKind {
    Tile, // the tile body: rounded box of `size`; face picture on top (+y) and bottom (-y)
    Box,  // plain box of `size`
    Quad, // rectangle in the local x-y plane of size.x by size.y, seen from -z
    Sky,  // sphere around the camera, textured from inside, drawn behind everything
};

struct Material {
    Vec4 color{1.0f};         // multiplies the texture; alpha 0 draws nothing
    std::string texture;      // resource path ("textures/texture"), empty for none
    bool unlit = false;       // ignores the lights (icons, labels, sky)
    bool transparent = false; // blended, drawn after opaque objects, back to front
};

class MeshRenderer : public CloneableComponent<MeshRenderer>, public Pooled<MeshRenderer> {
public:
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1.0f};
    Material material;
    // Overlays drawn later appear on top when transparent objects share a depth.
    int order = 0;
    // Drawn without depth test, above the 3D scene (dialogs, HUD).
    bool overlay = false;

    void configure(ComponentConfig& config) override;
    void setTexture(const std::string& path);
    void setColor(Vec4 color);
    unsigned long long version() const { return version_; }

private:
    unsigned long long version_ = 0;
};

} // namespace scene
