#include "scene/Template.h"

#include "scene/SceneFile.h"

namespace scene {

Template::Template(std::string path, std::unique_ptr<ObjectDesc> root) : path_(std::move(path)), root_(std::move(root)) {}
Template::~Template() = default;

} // namespace scene
