#pragma once
// Things that can stand at a save's path and exist without being readable as a file.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

struct Unreadable {
    const char* name;
    // Puts the thing at `path`; false when this process cannot make it unreadable (root reads all).
    bool (*make)(const std::string& path);
};

inline const std::vector<Unreadable>& unreadableKinds() {
    static const std::vector<Unreadable> kinds = {
        {"a folder", [](const std::string& p) { return std::filesystem::create_directory(p); }},
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"a file without read permission",
         [](const std::string& p) {
             std::ofstream(p) << "kept";
             return ::chmod(p.c_str(), 0) == 0 && ::access(p.c_str(), R_OK) != 0;
         }},
    };
    return kinds;
}

// The same thing is still there, untouched.
inline bool stillThere(const std::string& path, const Unreadable& kind) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    const std::string name = kind.name;
    if (name == "a folder") return S_ISDIR(st.st_mode);
    if (name == "a FIFO") return S_ISFIFO(st.st_mode);
    return S_ISREG(st.st_mode) && st.st_size == 4;
}

inline void removeThing(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

} // namespace testing_support
