#pragma once
// Whole-file reads and atomic whole-file writes (temporary file, flush, fsync, rename).
#include <optional>
#include <string>
#include <string_view>

namespace scene {

std::optional<std::string> readWholeFile(const std::string& path);
// Leaves any previous file whole when it fails; returns false and sets `error` then.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool fileExists(const std::string& path);
bool makeDirectories(const std::string& path);

} // namespace scene
