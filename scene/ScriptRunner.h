#pragma once
// Runs an automation script against an engine: one command a line (see docs/scripting.md).
#include "scene/Driver.h"

#include <functional>
#include <istream>
#include <string>

namespace scene {

struct ScriptResult {
    bool ok = true;
    int line = 0;
    std::string message; // "line N: expected ..., saw ..."
};

class ScriptRunner {
public:
    explicit ScriptRunner(Engine& engine, float frameTime = 1.0f / 60.0f);
    ScriptResult run(std::istream& script);
    ScriptResult runLine(const std::string& line, int lineNumber);

private:
    Engine& engine_;
    Driver driver_;
};

} // namespace scene
