/*
 * Turns the command line into CommonOptions and picks a default folder for saved data.
 * parseCommonOptions walks the arguments once and fills the result as it goes, so after a failure
 * the fields set before the bad option stay set. Arguments it does not know are no error; they are
 * collected for the caller.
 */
#include "app/common/Options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace app {

std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t max) {
    // Emptiness is tested first because front() on an empty view is undefined.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For "12x" the conversion succeeds but stops at the x, so the end test rejects it. A number
    // too large for 64 bits is reported through ec.
    if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

bool parseCommonOptions(int argc, char** argv, int first, CommonOptions& out, std::string& error) {
    for (int i = first; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves i past the value so that the loop does not read it as an option. The text is taken
        // as it stands, even if it starts with dashes.
        auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            slot = argv[++i];
            return true;
        };
        if (arg == "--data-dir") {
            if (!value(out.dataDir)) return false;
            // An empty folder would put the saves at the file system's root.
            if (out.dataDir->empty()) {
                error = "--data-dir needs a folder, got an empty text";
                return false;
            }
        } else if (arg == "--language") {
            if (!value(out.language)) return false;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else if (arg == "--assets") {
            if (!value(out.assets)) return false;
        } else if (arg == "--seed") {
            std::optional<std::string> text;
            if (!value(text)) return false;
            out.seed = parseUnsigned(*text);
            if (!out.seed) {
                error = "--seed needs an integer from 0 to " + std::to_string(UINT64_MAX) + ", got '" +
                        *text + "'";
                return false;
            }
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else {
            out.rest.emplace_back(arg);
        }
    }
    return true;
}

std::string defaultDataFolder() {
    // A variable that is set but empty counts as unset; otherwise the path would start at the
    // root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tessora";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tessora";
    return "./tessora-data";
}

} // namespace app
