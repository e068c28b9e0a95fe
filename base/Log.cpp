#include "base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

using OpenResult = base::Result<int, LogFileFault>;

// Appends only, never through a link, never waiting for a FIFO's reader; anything but a regular file
// is closed again at once.
OpenResult openRegular(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        struct stat there {};
        if (::lstat(path.c_str(), &there) == 0) {
            if (S_ISLNK(there.st_mode))
                return OpenResult::fail(LogFileFault::SymbolicLink, path + " is a symbolic link");
            if (!S_ISREG(there.st_mode))
                return OpenResult::fail(LogFileFault::NotARegularFile, path + " is not a regular file");
        }
        return OpenResult::fail(LogFileFault::CannotOpen, path + ": " + std::strerror(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return OpenResult::fail(LogFileFault::NotARegularFile, path + " is not a regular file");
    }
    return fd;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct LogState {
    std::vector<std::string> lines;
    bool echo = false;
    int fd = -1;
    std::string path;
    LogFileOptions options;
    ~LogState() { closeFile(); }

    void closeFile() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    // Every process writing to the log holds a shared lock on it, so a start can tell a log left by
    // an earlier session (moved aside) from one a live process still writes (appended to).
    std::string open(int opened) {
        fd = opened;
        std::string previous;
        struct stat st {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
            const std::string aside = path + ".1";
            if (::rename(path.c_str(), aside.c_str()) == 0) {
                previous = aside;
                ::close(fd);
                fd = -1;
                auto fresh = openRegular(path);
                if (!fresh) return previous;
                fd = *fresh;
            }
        }
        ::flock(fd, LOCK_SH | LOCK_NB);
        return previous;
    }

    // The file is moved aside when this line would take it past its cap; a file another process has
    // already moved aside is left as it is and the log reopened.
    void makeRoom(std::size_t bytes) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return;
        if (st.st_size == 0 || static_cast<std::size_t>(st.st_size) + bytes <= options.maxBytes) return;
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && sameFile(st, named))
            ::rename(path.c_str(), (path + ".1").c_str());
        closeFile();
        if (auto fresh = openRegular(path)) {
            fd = *fresh;
            ::flock(fd, LOCK_SH | LOCK_NB);
        } else {
            std::fprintf(stderr, "tessora: the log file stops: %s\n", fresh.message().c_str());
        }
    }

    // One write a line, so lines of two processes appending to one file never mix.
    void append(std::string_view line) {
        std::string whole;
        whole.reserve(line.size() + 1);
        whole.append(line);
        whole.push_back('\n');
        makeRoom(whole.size());
        if (fd < 0) return;
        const char* data = whole.data();
        std::size_t left = whole.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return; // a full disk: the line is kept in memory only
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }

    void write(std::string_view line, bool toFile) {
        // Keeps a long-running game from growing without bound.
        constexpr size_t kMaxLines = 20000;
        if (lines.size() >= kMaxLines) lines.erase(lines.begin(), lines.begin() + kMaxLines / 2);
        lines.emplace_back(line);
        if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        if (fd >= 0 && toFile) append(line);
    }
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

void Log::write(std::string_view line) {
    state().write(line, true);
}

void Log::debug(std::string_view line) {
    auto& s = state();
    s.write(line, s.echo);
}

base::Result<LogFileOpened, LogFileFault> Log::setFile(const std::string& path, LogFileOptions options) {
    auto& s = state();
    s.closeFile();
    s.path = path;
    s.options = options;
    if (path.empty()) return LogFileOpened{};
    auto opened = openRegular(path);
    if (!opened) return base::Failure<LogFileFault>{opened.reason(), opened.message()};
    return LogFileOpened{s.open(*opened)};
}

const std::vector<std::string>& Log::lines() {
    return state().lines;
}
void Log::clear() {
    state().lines.clear();
}
void Log::setEcho(bool echo) {
    state().echo = echo;
}

bool Log::contains(std::string_view fragment) {
    for (const auto& l : state().lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace base
