#pragma once
// Every asset the game finds by name lives under one root and is addressed by a resource path
// without extension ("Levels/d1", "blocks/17", "textures/texture"). Paths are confined to the root.
#include <optional>
#include <string>
#include <string_view>

namespace scene {

class Resources {
public:
    explicit Resources(std::string root);
    const std::string& root() const { return root_; }

    // Text resource: the exact path, or the path with ".txt".
    std::optional<std::string> text(std::string_view path) const;
    // Resolves a resource path with one of the given extensions to a file path; empty when absent
    // or when the path tries to leave the root.
    std::string find(std::string_view path, std::initializer_list<std::string_view> extensions) const;

    // $TESSORA_ASSETS; else the assets installed beside the running program, or those of the build
    // tree it runs from; else ./assets.
    static std::string defaultRoot();

private:
    std::string root_;
};

} // namespace scene
