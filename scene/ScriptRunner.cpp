#include "scene/ScriptRunner.h"

#include "scene/GameObject.h"
#include "scene/Log.h"
#include "scene/TextLabel.h"

#include <charconv>
#include <sstream>

namespace scene {
namespace {

// A script is a test of minutes; an hour of game time bounds a typo such as "wait 1e9".
constexpr float kMaxWaitSeconds = 3600.0f;
constexpr int kMaxFrames = 216000; // an hour at 60 frames a second

// The first word of a line and the rest after one space, kept whole (texts run to the end of the line).
std::pair<std::string, std::string> splitWord(const std::string& s) {
    const size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos) return {"", ""};
    const size_t end = s.find_first_of(" \t", start);
    if (end == std::string::npos) return {s.substr(start), ""};
    const size_t rest = s.find_first_not_of(" \t", end);
    return {s.substr(start, end - start), rest == std::string::npos ? "" : s.substr(rest)};
}

bool parseFloat(const std::string& s, float& out) {
    std::istringstream in(s);
    in >> out;
    return !in.fail() && in.eof();
}

bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

ScriptRunner::ScriptRunner(Engine& engine, float frameTime) : engine_(engine), driver_(engine, frameTime) {}

ScriptResult ScriptRunner::run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ScriptResult r = runLine(line, number);
        if (!r.ok) return r;
        if (engine_.loop().quitRequested()) break;
    }
    if (script.bad()) return {false, number, "the script could not be read to its end"};
    return {};
}

ScriptResult ScriptRunner::runLine(const std::string& line, int n) {
    auto fail = [n](const std::string& message) {
        return ScriptResult{false, n, "line " + std::to_string(n) + ": " + message};
    };
    auto [command, rest] = splitWord(line);
    if (command.empty() || command[0] == '#') return {};

    if (command == "wait") {
        float s = 0;
        if (!parseFloat(rest, s) || s < 0 || s > kMaxWaitSeconds)
            return fail("wait needs seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + ", got '" +
                        rest + "'");
        driver_.wait(s);
    } else if (command == "frames") {
        int count = 0;
        if (!parseInt(rest, count) || count < 0 || count > kMaxFrames)
            return fail("frames needs a count from 0 to " + std::to_string(kMaxFrames) + ", got '" + rest + "'");
        driver_.frames(count);
    } else if (command == "tap") {
        if (rest.empty()) return fail("tap needs an object name");
        if (!driver_.tap(rest)) return fail("expected an active object '" + rest + "' on screen to tap, saw none");
    } else if (command == "tap-at") {
        auto [xs, ys] = splitWord(rest);
        float x = 0, y = 0;
        if (!parseFloat(xs, x) || !parseFloat(ys, y)) return fail("tap-at needs X Y, got '" + rest + "'");
        driver_.tapAt({x, y});
    } else if (command == "swipe") {
        auto [direction, tail] = splitWord(rest);
        if (direction != "left" && direction != "right" && direction != "up" && direction != "down")
            return fail("swipe needs left, right, up or down, got '" + direction + "'");
        if (tail.empty()) {
            driver_.swipe(direction, driver_.screenCenter());
        } else {
            auto [on, name] = splitWord(tail);
            if (on != "on" || name.empty()) return fail("expected 'swipe DIRECTION on NAME', got '" + rest + "'");
            if (!driver_.swipeOn(direction, name))
                return fail("expected an active object '" + name + "' on screen to swipe on, saw none");
        }
    } else if (command == "key") {
        if (rest == "back") driver_.key(Key::Back);
        else if (rest == "left") driver_.key(Key::Left);
        else if (rest == "right") driver_.key(Key::Right);
        else return fail("key needs back, left or right, got '" + rest + "'");
    } else if (command == "expect-scene") {
        if (engine_.loader().sceneName() != rest)
            return fail("expected scene '" + rest + "', saw '" + engine_.loader().sceneName() + "'");
    } else if (command == "expect-label") {
        auto [name, text] = splitWord(rest);
        GameObject* o = engine_.tree().findAny(name);
        TextLabel* label = o ? o->getComponent<TextLabel>() : nullptr;
        if (!label) return fail("expected a label '" + name + "', saw none");
        if (label->text() != text)
            return fail("expected label '" + name + "' to read '" + text + "', saw '" + label->text() + "'");
    } else if (command == "expect-active") {
        auto [name, value] = splitWord(rest);
        if (value != "true" && value != "false") return fail("expect-active needs true or false");
        const bool active = engine_.tree().find(name) != nullptr;
        if (active != (value == "true"))
            return fail("expected '" + name + "' active " + value + ", saw " + (active ? "true" : "false"));
    } else if (command == "expect-log") {
        if (!Log::contains(rest)) return fail("expected a log line containing '" + rest + "', saw none");
    } else if (command == "screenshot") {
        if (rest.empty()) return fail("screenshot needs a file");
        if (!engine_.platform().screenshot(engine_.world(), rest))
            return fail("expected a screenshot in '" + rest + "', but this platform cannot draw");
    } else {
        return fail("unknown command '" + command + "'");
    }
    return {};
}

} // namespace scene
