/*
 * Collects log lines in memory and copies them to stderr and a file when those are switched on.
 * All calls share one state object, whose destructor closes the file.
 */
#include "scene/Log.h"

#include <cstdio>

namespace scene {
namespace {

struct LogState {
    std::vector<std::string> lines;
    bool echo = false;
    std::FILE* file = nullptr;
    ~LogState() {
        if (file) std::fclose(file);
    }
};

// Built on the first call, so logging works even from the constructors of other static objects.
LogState& state() {
    static LogState s;
    return s;
}

// Keeps a long-running game from growing without bound.
constexpr size_t kMaxLines = 20000;

} // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    // At 20000 lines the oldest 10000 go at once, so the costly shift of the vector is rare.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    s.lines.emplace_back(line);
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (s.file) std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// The previous file is closed first, so a failed open leaves file output off. An existing file at
// the path is emptied.
bool Log::setFile(const std::string& path) {
    auto& s = state();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) return false;
    // Line by line, so that what led up to a crash is on disk.
    std::setvbuf(s.file, nullptr, _IOLBF, 0);
    return true;
}

const std::vector<std::string>& Log::lines() { return state().lines; }
void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool echo) { state().echo = echo; }

bool Log::contains(std::string_view fragment) {
    for (const auto& l : state().lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace scene
