#include "app/tool/Commands.h"

#include "scene/FileIo.h"
#include "ui/Localization.h"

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
    const std::optional<std::string> text = scene::readWholeFile(path);
    if (!text) {
        std::fprintf(stderr, "tessora-tool: %s: %s\n", path.c_str(),
                     Velmora::describe(Velmora::LanguageFileFault::Missing));
        return 2;
    }
    const Velmora::ParsedLanguage parsed = Velmora::parseLanguageFile(*text);
    if (!parsed.ok()) {
        std::fprintf(stderr, "tessora-tool: %s: %s\n", path.c_str(), parsed.error->message().c_str());
        return 2;
    }
    const nlohmann::json table(parsed.strings);
    std::puts(table.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
}

} // namespace tool
