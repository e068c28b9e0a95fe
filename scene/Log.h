#pragma once
// The debug log: plain lines, no levels. Tests read the captured lines.
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class Log {
public:
    static void write(std::string_view line);
    static const std::vector<std::string>& lines();
    static void clear();
    // Echo lines to stderr (the desktop game); off in tests and tools unless asked.
    static void setEcho(bool echo);
    static bool contains(std::string_view fragment);
};

inline void log(std::string_view line) { Log::write(line); }

} // namespace scene
