/*
 * Reads a test script line by line and carries it out on a running engine. `run` tidies each line,
 * checks whether the game has quit and hands the line to `runLine`, which either drives the game
 * through the Driver or compares the engine's state with what the line expects. Lines run strictly
 * in order and the first failure ends the run, so an expectation sees the state the lines before
 * it left.
 */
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
    // "expect-label Title Two words" gives "expect-label" and "Title Two words"; splitting the
    // rest again gives the name and the text. Blanks at the end of the line stay in the rest, and
    // a line of blanks gives two empty strings.
    const size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos) return {"", ""};
    const size_t end = s.find_first_of(" \t", start);
    if (end == std::string::npos) return {s.substr(start), ""};
    const size_t rest = s.find_first_not_of(" \t", end);
    return {s.substr(start, end - start), rest == std::string::npos ? "" : s.substr(rest)};
}

// The whole string must be used up: "1.5" passes, while "1.5s", "1.5 " and an empty string fail.
bool parseFloat(const std::string& s, float& out) {
    std::istringstream in(s);
    in >> out;
    return !in.fail() && in.eof();
}

// Takes neither a leading blank nor a plus sign. A number too large for an int comes back as an
// error in `ec`, and "12x" fails because `p` stops before the end.
bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool isBlankOrComment(const std::string& line) {
    const std::string command = splitWord(line).first;
    return command.empty() || command[0] == '#';
}

} // namespace

ScriptRunner::ScriptRunner(Engine& engine, float frameTime) : engine_(engine), driver_(engine, frameTime) {}

ScriptResult ScriptRunner::run(std::istream& script) {
    std::string line;
    int number = 0;
    int quitAt = -1; // the line after which the game quit; 0: before the script's first line
    line_ = 0;
    while (std::getline(script, line)) {
        ++number;
        // Set before the line runs, so that line() names the failing line after an early return.
        line_ = number;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        // getline removes only the newline; the carriage return of a Windows line ending would
        // otherwise become part of a name or text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (quitAt < 0 && engine_.loop().quitRequested()) quitAt = number - 1;
        if (quitAt >= 0) {
            // Nothing runs in a game that has quit; an expectation would hold or fail on a dead scene.
            if (isBlankOrComment(line)) continue;
            const std::string when =
                quitAt == 0 ? "before the script's first line" : "at line " + std::to_string(quitAt);
            return ScriptResult::fail(ScriptFault::GameQuit, "line " + std::to_string(number) +
                                                                 ": the game quit " + when + ", so '" + line +
                                                                 "' and the lines after it were not run");
        }
        if (auto failure = runLine(line, number)) return *failure;
    }
    // getline ends the loop both at the end of the script and on a read error; only an error sets
    // bad().
    if (script.bad()) {
        return ScriptResult::fail(ScriptFault::Unreadable, "line " + std::to_string(number) +
                                                               ": the script could not be read to its end");
    }
    // An empty script succeeds with 0 lines.
    return ScriptRun{number};
}

// Returns nothing when the line held, or was blank or a comment, and a failure with its line
// number otherwise. Bad arguments are the default fault; the other kinds are named at their place.
std::optional<base::Failure<ScriptFault>> ScriptRunner::runLine(const std::string& line, int n) {
    auto fail = [n](const std::string& message, ScriptFault fault = ScriptFault::BadArgument) {
        return base::Failure<ScriptFault>{fault, "line " + std::to_string(n) + ": " + message};
    };
    auto [command, rest] = splitWord(line);
    if (command.empty() || command[0] == '#') return std::nullopt;

    if (command == "wait") {
        float s = 0;
        if (!parseFloat(rest, s) || s < 0 || s > kMaxWaitSeconds)
            return fail("wait needs seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) +
                        ", got '" + rest + "'");
        driver_.wait(s);
    } else if (command == "frames") {
        int count = 0;
        if (!parseInt(rest, count) || count < 0 || count > kMaxFrames)
            return fail("frames needs a count from 0 to " + std::to_string(kMaxFrames) + ", got '" + rest +
                        "'");
        driver_.frames(count);
    } else if (command == "tap") {
        if (rest.empty()) return fail("tap needs an object name");
        if (!driver_.tap(rest))
            return fail("expected an active object '" + rest + "' on screen to tap, saw none",
                        ScriptFault::NoObject);
    } else if (command == "tap-at") {
        // The second number is all that follows the first, so a third one makes parseFloat fail.
        auto [xs, ys] = splitWord(rest);
        float x = 0, y = 0;
        if (!parseFloat(xs, x) || !parseFloat(ys, y)) return fail("tap-at needs X Y, got '" + rest + "'");
        driver_.tapAt({x, y});
    } else if (command == "swipe") {
        auto [direction, tail] = splitWord(rest);
        if (direction != "left" && direction != "right" && direction != "up" && direction != "down")
            return fail("swipe needs left, right, up or down, got '" + direction + "'");
        // Without "on NAME" the swipe is made at the middle of the screen.
        if (tail.empty()) {
            driver_.swipe(direction, driver_.screenCenter());
        } else {
            auto [on, name] = splitWord(tail);
            if (on != "on" || name.empty())
                return fail("expected 'swipe DIRECTION on NAME', got '" + rest + "'");
            if (!driver_.swipeOn(direction, name))
                return fail("expected an active object '" + name + "' on screen to swipe on, saw none",
                            ScriptFault::NoObject);
        }
    } else if (command == "key") {
        // One key, or keys held together: "key enter", "key control+z".
        std::vector<Key> keys;
        // For "control+z" the first round takes "control" and goes on at 8; the second finds no
        // plus, takes "z" up to the end at 9 and sets `from` to 10, which ends the loop. The `<=`
        // lets an empty name through to keyNamed for an empty rest or a plus at the end.
        for (std::size_t from = 0; from <= rest.size();) {
            const std::size_t plus = std::min(rest.find('+', from), rest.size());
            const auto k = keyNamed(std::string_view(rest).substr(from, plus - from));
            if (!k)
                return fail("key needs a key name (back, left, enter, tab, h, control+z ...), got '" + rest +
                            "'");
            keys.push_back(*k);
            from = plus + 1;
        }
        // Sent only once every name is known, so a misspelt key presses nothing.
        driver_.keys(keys);
    } else if (command == "expect-scene") {
        if (engine_.loader().sceneName() != rest)
            return fail("expected scene '" + rest + "', saw '" + engine_.loader().sceneName() + "'",
                        ScriptFault::ExpectationFailed);
    } else if (command == "expect-label") {
        // The name ends at the first blank, so an object whose name has a space cannot be given
        // here. With no text after the name, the label must be empty.
        auto [name, text] = splitWord(rest);
        GameObject* o = engine_.tree().findAny(name);
        TextLabel* label = o ? o->getComponent<TextLabel>() : nullptr;
        // A missing object and an object without a TextLabel are reported alike.
        if (!label) return fail("expected a label '" + name + "', saw none", ScriptFault::ExpectationFailed);
        if (label->text() != text)
            return fail("expected label '" + name + "' to read '" + text + "', saw '" + label->text() + "'",
                        ScriptFault::ExpectationFailed);
    } else if (command == "expect-active") {
        auto [name, value] = splitWord(rest);
        if (value != "true" && value != "false") return fail("expect-active needs true or false");
        // An object that `find` does not return counts as not active, so a misspelt name satisfies
        // "false".
        const bool active = engine_.tree().find(name) != nullptr;
        if (active != (value == "true"))
            return fail("expected '" + name + "' active " + value + ", saw " + (active ? "true" : "false"),
                        ScriptFault::ExpectationFailed);
    } else if (command == "expect-log") {
        if (!Log::contains(rest))
            return fail("expected a log line containing '" + rest + "', saw none",
                        ScriptFault::ExpectationFailed);
    } else if (command == "screenshot") {
        if (rest.empty()) return fail("screenshot needs a file");
        if (!engine_.platform().screenshot(engine_.world(), rest))
            return fail("expected a screenshot in '" + rest + "', but this platform cannot draw",
                        ScriptFault::CannotDraw);
    } else {
        // Commands are matched exactly, so another letter case lands here too.
        return fail("unknown command '" + command + "'", ScriptFault::UnknownCommand);
    }
    return std::nullopt;
}

} // namespace scene
