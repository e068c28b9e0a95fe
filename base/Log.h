#pragma once
// The debug log: plain lines kept in memory (tests read them), on the terminal with --verbose, and in
// the data folder's log file. Debug lines (a line per dealt face, the board's measurements) are kept
// and shown with --verbose but stay out of the file unless the run is verbose.
#include "base/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

enum class LogFileFault {
    CannotOpen,      // no such folder, no permission, a FIFO with no reader
    SymbolicLink,    // the log is never written through a link
    NotARegularFile, // a FIFO, a device, a folder
};

struct LogFileOptions {
    // The file is moved to NAME.1 (replacing the one before) when a line would take it past this.
    std::size_t maxBytes = 1024 * 1024;
};

struct LogFileOpened {
    // The previous session's log, moved aside to NAME.1; empty when there was none or another live
    // process still writes to it (both then append to the one file).
    std::string previous;
};

class Log {
public:
    static void write(std::string_view line);
    static void debug(std::string_view line);
    static const std::vector<std::string>& lines();
    static void clear();
    // The game with --verbose: every line on stderr, debug lines in the file too. Off unless asked.
    static void setEcho(bool echo);
    // Appends every line to this file from now on; "" stops. Only a regular file is opened, never
    // through a symbolic link and never waiting on a FIFO; on failure the lines stay in memory only.
    static base::Result<LogFileOpened, LogFileFault> setFile(const std::string& path,
                                                             LogFileOptions options = {});
    static bool contains(std::string_view fragment);
};

inline void log(std::string_view line) {
    Log::write(line);
}
inline void logDebug(std::string_view line) {
    Log::debug(line);
}

} // namespace base
