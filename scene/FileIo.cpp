/*
 * Reads whole files and replaces files so that a reader of the path finds either the old contents
 * or the new. A save goes to a temporary file beside the target, is flushed, and is then renamed
 * over it.
 */
#include "scene/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace scene {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail bit on the buffer, not on this stream, so it gives an empty
    // string instead of nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

bool fileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool makeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the result is checked
    // on disk.
    return std::filesystem::is_directory(path, ec);
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    const std::filesystem::path target(path);
    if (target.has_parent_path()) makeDirectories(target.parent_path().string());
    // Staying in the target's folder keeps the rename within one file system; the process id keeps
    // two processes apart.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp);
    size_t written = 0;
    while (written < bytes.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 go through, the next call sends the
        // last 6.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Closing and unlinking can overwrite errno, which fail() turns into the message.
            const int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            return fail("cannot write " + temp);
        }
        written += static_cast<size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the target's name on incomplete data.
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot flush " + temp);
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot replace " + path);
    }
    // Make the rename itself durable.
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // The new contents are already in place, so failing to open the folder does not fail the save.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace scene
