/*
 * Reads the language file named by the single argument, parses it and prints its table on stdout
 * as JSON indented by two; messages go to stderr, and the exit status is 1 for wrong usage and 2
 * for a file that cannot be read or parsed.
 */
#include "app/tool/Commands.h"

#include "scene/FileIo.h"
#include "text/LanguageFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace tool {

// strings FILE: the file's key-to-text table as JSON, read by the same rules as the game's.
int stringsCommand(const app::CommonOptions& options) {
    if (options.rest.size() != 1) {
        std::fputs("usage: tessora-tool strings FILE\n", stderr);
        return 1;
    }
    const std::string& path = options.rest.front();
    const std::optional<std::string> contents = scene::readWholeFile(path);
    if (!contents) {
        std::fprintf(stderr, "tessora-tool: %s: %s\n", path.c_str(),
                     text::LanguageFile::describe(text::LanguageFileFault::Missing));
        return 2;
    }
    const text::LanguageFile::Read read = text::LanguageFile::read(*contents);
    if (!read) {
        std::fprintf(stderr, "tessora-tool: %s: %s\n", path.c_str(), read.message().c_str());
        return 2;
    }
    const nlohmann::json table(*read);
    // The replace handler writes U+FFFD for invalid UTF-8, where the default strict one would
    // throw out of dump.
    std::puts(table.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
}

} // namespace tool
