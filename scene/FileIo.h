#pragma once
// Whole-file reads and atomic whole-file writes (temporary file, flush, fsync, rename).
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

enum class ReadStatus {
    Ok,
    Missing,    // nothing at the path (a dangling link counts as nothing)
    Unreadable, // something is there but cannot be read: permissions, a folder, a FIFO, an I/O error
    TooLarge,   // a regular file longer than the caller accepts
};

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string error; // why, when not Ok
};

// Never blocks on a FIFO or a device: only a regular file (or a link to one) is read.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
std::optional<std::string> readWholeFile(const std::string& path);

// Leaves any previous file whole when it fails; returns false and sets `error` then. A path that is a
// symbolic link is written through: the link stays and its target is replaced.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool fileExists(const std::string& path);
bool makeDirectories(const std::string& path);

// The file a chain of symbolic links at `path` ends in (the path itself when it is no link); nullopt
// for a loop.
std::optional<std::string> resolveLinks(const std::string& path);
// Renames the file (through links) to the first free "<path>.bad-<n>", so that every file set aside
// before is kept. Returns the new name, or nullopt when it could not be moved.
std::optional<std::string> moveAside(const std::string& path);
// Deletes what interrupted atomic writes of `path` left behind: temporaries of processes no longer
// running. Returns their names.
std::vector<std::string> removeStaleTemporaries(const std::string& path);

} // namespace scene
