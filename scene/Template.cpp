/*
 * Builds a template from its path and object tree and derives its file name.
 */
#include "scene/Template.h"

#include "scene/SceneFile.h"

namespace scene {
namespace {

bool hasGameComponents(const ObjectDesc& desc) {
    for (const auto& c : desc.components)
        if (!c.prototype) return true;
    for (const auto& child : desc.children)
        if (hasGameComponents(*child)) return true;
    return false;
}

} // namespace

// path_ and root_ are declared first, so they are set before being read here; root must not be
// null.
Template::Template(std::string path, std::unique_ptr<ObjectDesc> root)
    : path_(std::move(path)), root_(std::move(root)), fileName_(path_ + ".json"),
      needsResolver_(hasGameComponents(*root_)) {}
Template::~Template() = default;

} // namespace scene
