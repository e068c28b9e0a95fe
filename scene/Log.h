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
    // Echo lines to stderr (the game with --verbose); off unless asked.
    static void setEcho(bool echo);
    // Also write every line to this file, replaced at each start; "" stops. False when it cannot
    // be opened (the lines are then only kept in memory).
    static bool setFile(const std::string& path);
    static bool contains(std::string_view fragment);
};

inline void log(std::string_view line) { Log::write(line); }

} // namespace scene
