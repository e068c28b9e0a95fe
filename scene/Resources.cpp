/*
 * Finds the asset root and turns resource names into file paths that start with it. text() goes
 * through find(), which checks the name with safePath before joining it to the root and then tries
 * the extensions in the order given; a refused name and an absent file both come back as an empty
 * string.
 */
#include "scene/Resources.h"

#include "scene/FileIo.h"

#include <cstdlib>
#include <filesystem>

namespace scene {

Resources::Resources(std::string root) : root_(std::move(root)) {}

std::string Resources::defaultRoot() {
    // An empty variable counts as unset; a set one is taken without looking whether the folder
    // exists.
    if (const char* env = std::getenv("TESSORA_ASSETS"); env && *env) return env;
#ifdef TESSORA_ASSET_DIR
    return TESSORA_ASSET_DIR;
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path here = program.parent_path();
        // Installed: share/tessora/assets beside bin/; a build tree: the assets link beside the program.
        for (const fs::path& candidate : {here / TESSORA_ASSETS_FROM_BIN, here / "assets"})
            if (fs::is_directory(candidate / "scenes", ec)) return candidate.lexically_normal().string();
    }
    return "assets";
#endif
}

namespace {

// Resource paths are relative names: no absolute paths, no parent steps, no NUL.
bool safePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    // Compares whole parts between slashes: "a/../b" is refused at its second part, while "a..b"
    // passes. For "a/" the last round sees an empty part at start == size and ends.
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

} // namespace

std::string Resources::find(std::string_view path, std::initializer_list<std::string_view> extensions) const {
    if (!safePath(path)) return {};
    const std::string base = root_ + "/" + std::string(path);
    for (auto ext : extensions) {
        std::string candidate = base + std::string(ext);
        if (fileExists(candidate)) return candidate;
    }
    return {};
}

std::optional<std::string> Resources::text(std::string_view path) const {
    const std::string file = find(path, {"", ".txt"});
    if (file.empty()) return std::nullopt;
    return readWholeFile(file);
}

} // namespace scene
