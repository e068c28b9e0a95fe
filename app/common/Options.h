#pragma once
// Options shared by the game and the tool: --data-dir, --language, --seed, --script, --assets,
// --headless, --verbose.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct CommonOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> language;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> script;
    std::optional<std::string> assets;
    bool headless = false;
    bool verbose = false; // the debug log on the terminal too
    // Whatever was not a common option, in order.
    std::vector<std::string> rest;
};

// Plain decimal digits that fit the type, nothing before or after; nullopt otherwise.
std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t max = UINT64_MAX);

// Parses argv[first..]; returns false and sets `error` on a malformed option.
bool parseCommonOptions(int argc, char** argv, int first, CommonOptions& out, std::string& error);

// The data folder to use when none was given: $XDG_DATA_HOME/tessora or ~/.local/share/tessora.
std::string defaultDataFolder();

} // namespace app
