/*
 * Reads files whole, replaces them atomically, sets copies aside and lets processes take turns,
 * all on plain POSIX descriptors. A write resolves links first, fills a locked temporary beside
 * the real target and renames it over that target; the cleanup of leftovers recognises the same
 * name marker and tests the same lock. Setting aside numbers its files from 1 and takes the first
 * free name. SaveLock is separate from the writes, which do not check for it, and shares the
 * moment of its last release across the whole process.
 */
#include "base/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace base {

namespace {

// A path through 39 links still resolves; the 40th uses up the last turn in resolveLinks, which
// then answers as for a loop.
constexpr int kMaxLinks = 40;
constexpr int kMaxAsideFiles = 1000;
constexpr const char* kTempMarker = ".tmp-";

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::string parentOf(const std::string& path) {
    const std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

// "<pid>-<n>-<random>": never the name of another live writer's temporary, even where process ids
// are reused or come from another machine or container sharing the folder.
std::string uniqueSuffix() {
    // Atomic, so two threads saving at once get different numbers; the salt is drawn once per
    // process.
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
           std::to_string(salt);
}

// Longer than the 1 ms between tries in SaveLock, so a process that is waiting normally gets a try
// in before this one returns.
constexpr std::chrono::milliseconds kSaveLockCourtesy{4};

std::chrono::steady_clock::time_point& lastRelease() {
    static std::chrono::steady_clock::time_point at;
    return at;
}

// Creates the temporary with O_EXCL and takes its lock, so that removeStaleTemporaries leaves it be.
int createTemporary(const std::string& target, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + kTempMarker + uniqueSuffix();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        // The lock goes with the open descriptor, so the caller has to keep it open while it
        // writes.
        if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }
    // The caller builds its message from errno, so giving up after 100 taken names sets it.
    errno = EEXIST;
    return -1;
}

} // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileRead out;
    // Non-blocking, so that opening a FIFO returns at once; fstat then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        out.error = errnoText("cannot open");
        return out;
    }
    // Zeroed, so that when fstat fails S_ISDIR is false and the error reads "not a regular file".
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.status = ReadStatus::Unreadable;
        out.error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        ::close(fd);
        return out;
    }
    // Refuses a long file before reading any of it; a file of exactly maxBytes passes.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        out.status = ReadStatus::TooLarge;
        out.error = std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes);
        ::close(fd);
        return out;
    }
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.status = ReadStatus::Unreadable;
            out.error = errnoText("cannot read");
            out.bytes.clear();
            ::close(fd);
            return out;
        }
        if (n == 0) break;
        // With maxBytes 100000 and a file that has grown to 120000, a first read of 65536 is kept
        // and the next one of 54464 is refused.
        if (out.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            // Grew while being read.
            out.status = ReadStatus::TooLarge;
            out.error = "more than " + std::to_string(maxBytes) + " bytes";
            // A caller never gets part of a file: the bytes are dropped on this path as on a read
            // error.
            out.bytes.clear();
            ::close(fd);
            return out;
        }
        out.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out.status = ReadStatus::Ok;
    return out;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    FileRead r = readRegularFile(path);
    if (r.status != ReadStatus::Ok) return std::nullopt;
    return std::move(r.bytes);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while a folder or a dangling link
    // does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool makeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the path afterwards.
    return std::filesystem::is_directory(path, ec);
}

std::optional<std::string> resolveLinks(const std::string& path) {
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        // A path where nothing exists yet also ends the walk and is returned, which lets
        // writeFileAtomic create new files, even through a dangling link.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // Some links, such as those under /proc, report size 0, hence the 256. readlink adds no
        // terminator, so the string is cut to the count it returns.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return current;
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: /data/save pointing to ../real/save
        // becomes /data/../real/save.
        current = !target.empty() && target.front() == '/' ? target : parentOf(current) + "/" + target;
    }
    return std::nullopt;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error,
                     Durability durability) {
    auto fail = [&](const std::string& what) {
        if (error) *error = errnoText(what);
        return false;
    };
    // Replacing the link itself would cut it from the file it points to.
    const std::optional<std::string> resolved = resolveLinks(path);
    if (!resolved) {
        errno = ELOOP;
        return fail("cannot follow the links at " + path);
    }
    const std::string& target = *resolved;
    const std::string dir = parentOf(target);
    // The result is not needed: without the folder, creating the temporary fails and that error is
    // reported.
    makeDirectories(dir);
    std::string temp;
    const int fd = createTemporary(target, temp);
    if (fd < 0) return fail("cannot create " + temp);
    auto abandon = [&](const std::string& what) {
        // close and unlink can change errno, and fail turns it into text, so the first error is
        // kept across the clean-up.
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return fail(what);
    };
    size_t written = 0;
    // write may take fewer bytes than asked, so each turn goes on from what has been written.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + temp);
        }
        written += static_cast<size_t>(n);
    }
    const bool flushed = durability == Durability::Flushed;
    // This must come before the rename: otherwise a power cut could leave the new name on a file
    // whose contents never reached the disk.
    if (flushed && ::fsync(fd) != 0) return abandon("cannot flush " + temp);
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot replace " + target);
    }
    if (!flushed) return true;
    // Make the rename itself durable.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> moveAside(const std::string& path) {
    // For a loop of links there is no final file, so the link at the path itself is renamed.
    const std::string source = resolveLinks(path).value_or(path);
    for (int n = 1; n <= kMaxAsideFiles; ++n) {
        const std::string target = source + ".bad-" + std::to_string(n);
        struct stat st {};
        // Only ENOENT proves a name free; any other lstat error counts as taken, since rename
        // would silently replace a file there. With .bad-1 and .bad-2 present the file becomes
        // .bad-3.
        if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT) continue;
        if (::rename(source.c_str(), target.c_str()) != 0) return std::nullopt;
        return target;
    }
    return std::nullopt;
}

std::optional<std::string> copyAside(const std::string& path, std::string_view bytes) {
    const std::string source = resolveLinks(path).value_or(path);
    std::optional<std::string> last;
    for (int n = 1; n <= kMaxAsideFiles; ++n) {
        const std::string target = source + ".bad-" + std::to_string(n);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT) {
            // Ends up as the taken name just before the first free one, the only earlier copy that
            // is compared.
            last = target;
            continue;
        }
        if (last) {
            // The limit is the new copy's size, so a longer earlier file is turned away as
            // TooLarge instead of being read whole.
            const FileRead previous = readRegularFile(*last, bytes.size());
            if (previous.status == ReadStatus::Ok && previous.bytes == bytes) return last;
        }
        // O_EXCL: a copy another process makes at the same moment is never written over.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t w = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (w < 0 && errno == EINTR) continue;
            // A return of 0 also ends the loop, which could otherwise spin; the short count then
            // makes whole false and the partial copy is deleted.
            if (w <= 0) break;
            written += static_cast<std::size_t>(w);
        }
        const bool whole = written == bytes.size() && ::fsync(fd) == 0;
        ::close(fd);
        if (whole) return target;
        ::unlink(target.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> removeStaleTemporaries(const std::string& path) {
    std::vector<std::string> removed;
    const std::filesystem::path target(resolveLinks(path).value_or(path));
    const std::string prefix = target.filename().string() + kTempMarker;
    const auto now = std::chrono::system_clock::now();
    std::error_code ec;
    std::filesystem::directory_iterator it(target.has_parent_path() ? target.parent_path() : ".", ec);
    // The error code form does not throw: a folder that cannot be listed ends the loop, and the
    // names removed so far are returned.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For save.dat this matches save.dat.tmp-12-0-7, but not the bare prefix, which has no
        // suffix from a writer.
        if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        // After a failed fstat this is 1970, which would look old, but regular is false then and
        // the file stays.
        const auto modified = std::chrono::system_clock::from_time_t(st.st_mtime);
        // A writer holds this lock for as long as it writes; a file from the future (a clock set back)
        // is not old.
        if (regular && now - modified >= kStaleTemporaryAge && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(it->path().c_str()) == 0)
            removed.push_back(it->path().string());
        ::close(fd);
    }
    return removed;
}

// fd_ is set only once the lock is taken, so held() is false on each failing path. The lock file
// is never deleted: processes locking a removed file and its replacement would not exclude each
// other.
SaveLock::SaveLock(const std::string& path, std::chrono::milliseconds patience) {
    const std::string lockPath = parentOf(path) + "/" + kSaveLockName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = errnoText("cannot open " + lockPath);
        return;
    }
    // A process that takes the lock again at once would leave one that polls for it no gap to find it
    // free: it lets the others go first for a moment.
    const auto now = std::chrono::steady_clock::now();
    // Released 1 ms ago, it sleeps for the other 3 ms.
    if (now - lastRelease() < kSaveLockCourtesy)
        std::this_thread::sleep_for(kSaveLockCourtesy - (now - lastRelease()));
    // Counted after the courtesy sleep, so that does not use up patience. The deadline is tested
    // after a try, so a patience of 0 still tries once.
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_ = errnoText("cannot lock " + lockPath);
            break;
        }
        if (std::chrono::steady_clock::now() >= until) {
            error_ = lockPath + " is held by another process for more than " +
                     std::to_string(patience.count()) + " ms";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
}

SaveLock::~SaveLock() {
    // A lock that was never held leaves the release time alone, so it does not delay the next one.
    if (fd_ < 0) return;
    ::close(fd_); // closing releases the lock
    lastRelease() = std::chrono::steady_clock::now();
}

} // namespace base
