#pragma once
// Runs an automation script against an engine: one command a line (see docs/scripting.md).
#include "base/Result.h"
#include "scene/Driver.h"

#include <istream>
#include <optional>
#include <string>

namespace scene {

enum class ScriptFault {
    UnknownCommand,    // a line that is no command
    BadArgument,       // a number out of bounds or with junk after it, a missing name or word
    NoObject,          // a tap or swipe on an object that is not on screen
    ExpectationFailed, // an expect-* line that does not hold
    CannotDraw,        // a screenshot where nothing is drawn
    GameQuit,          // the game quit with lines of the script still to run
    Unreadable,        // the script could not be read to its end
};

struct ScriptRun {
    int lines = 0; // lines read, the blank and the comments too
};

// On failure the message starts with "line N: ", N the failing line or the first line not run.
using ScriptResult = base::Result<ScriptRun, ScriptFault>;

class ScriptRunner {
public:
    explicit ScriptRunner(Engine& engine, float frameTime = 1.0f / 60.0f);
    // Every line must run: a script whose game quits before its last command fails at that command.
    ScriptResult run(std::istream& script);
    // The line the last run stopped at: the failing line, or the last line read.
    int line() const { return line_; }

private:
    std::optional<base::Failure<ScriptFault>> runLine(const std::string& line, int lineNumber);

    Engine& engine_;
    Driver driver_;
    int line_ = 0;
};

} // namespace scene
