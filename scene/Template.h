#pragma once
// A template: an object tree read once from its file and copied on demand.
#include <memory>
#include <string>

namespace scene {

class GameObject;
struct ObjectDesc;

class Template {
public:
    Template(std::string path, std::unique_ptr<ObjectDesc> root);
    ~Template();
    const std::string& path() const { return path_; }
    const ObjectDesc& root() const { return *root_; }
    const std::string& fileName() const { return fileName_; }
    // Whether copies need names resolved (the template holds game components).
    bool needsResolver() const { return needsResolver_; }

private:
    std::string path_;
    std::unique_ptr<ObjectDesc> root_;
    std::string fileName_;
    bool needsResolver_ = true;
};

} // namespace scene
