#pragma once
// Whole-file reads and atomic whole-file writes (temporary file, flush, fsync, rename).
#include <chrono>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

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
FileRead readRegularFile(const std::string& path,
                         std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
std::optional<std::string> readWholeFile(const std::string& path);

// Leaves any previous file whole when it fails; returns false and sets `error` then. A path that is a
// symbolic link is written through: the link stays and its target is replaced.
// Durability::Flushed waits for the file and its rename to reach the disk; Durability::Cached leaves
// that to the system (the file is whole or the previous one after a killed process, but a power cut
// may lose it), for a file written so often that the wait would show.
enum class Durability { Flushed, Cached };
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     Durability durability = Durability::Flushed);
bool fileExists(const std::string& path);
bool makeDirectories(const std::string& path);

// The file a chain of symbolic links at `path` ends in (the path itself when it is no link); nullopt
// for a loop.
std::optional<std::string> resolveLinks(const std::string& path);
// Renames the file (through links) to the first free "<path>.bad-<n>", so that every file set aside
// before is kept. Returns the new name, or nullopt when it could not be moved.
std::optional<std::string> moveAside(const std::string& path);
// Copies `bytes` (what was read at `path`) to the first free "<path>.bad-<n>" and leaves the file
// itself in place; when the last file set aside already holds the same bytes, that one is named and
// nothing is copied. Returns the copy's name, or nullopt when it could not be written.
std::optional<std::string> copyAside(const std::string& path, std::string_view bytes);
// Deletes what interrupted atomic writes of `path` left behind. A writer holds an advisory lock on
// its temporary while it lives, so a temporary is removed only when nobody holds that lock and it is
// older than kStaleTemporaryAge (a writer that has just made it has not yet locked it). Returns their
// names.
inline constexpr std::chrono::seconds kStaleTemporaryAge{10};
std::vector<std::string> removeStaleTemporaries(const std::string& path);

// An advisory lock (flock) on the file kSaveLockName in the folder of `path`, held while the object
// lives: the game's saves in one data folder take it around reading what is stored, merging and
// writing, so that two processes take turns. It is tried without blocking until `patience` has
// passed; a lock that cannot be had (another process holds it that long, or the lock file cannot be
// made) is not held, and error() says why: the caller logs it and writes all the same (each write
// still merges with what it reads and replaces the file atomically).
inline constexpr const char* kSaveLockName = "tessora.lock";
inline constexpr std::chrono::milliseconds kSaveLockPatience{1500};
class SaveLock {
public:
    explicit SaveLock(const std::string& path, std::chrono::milliseconds patience = kSaveLockPatience);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace base
