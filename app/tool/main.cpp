/*
 * Turns a command line into one call: the first argument names the command, what follows is parsed
 * into CommonOptions, and the function chosen by name gets those options and gives the process its
 * exit status. A request for help, options that do not parse and an unknown name end here, before
 * any command runs.
 */
#include "app/tool/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage() {
    std::fputs(
        "usage: tessora-tool COMMAND [ARGS] [--data-dir DIR] [--language NAME] [--seed N] [--script FILE]\n"
        "commands:\n"
        "  layout FILE [--single]          print one layout file as JSON\n"
        "  levels DIR [--deals N] [--threads N] [--budget N]\n"
        "                                  check every level under DIR/Levels and survey\n"
        "                                  N random deals of each (200 by default)\n"
        "  settings dump FILE              print a settings file as JSON\n"
        "  settings write JSON_FILE OUT    write a settings file from JSON\n"
        "  strings FILE                    print a language file as JSON\n"
        "  play FILE_NAME [--single] [--seed N] [--script-out FILE]\n"
        "                                  play a level headless with a bot\n"
        "  script --script FILE            run an automation script headless\n",
        stderr);
}

} // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is compared only when it exists. A bare call prints
    // the same text as --help but returns 1.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        usage();
        return argc < 2 ? 1 : 0;
    }
    app::CommonOptions options;
    std::string error;
    // Index 2 skips the program and the command, so the command must come first: in "tessora-tool
    // --seed 3 strings FILE" the command would be "--seed".
    if (!app::parseCommonOptions(argc, argv, 2, options, error)) {
        std::fprintf(stderr, "tessora-tool: %s\n", error.c_str());
        return 1;
    }
    const std::string command = argv[1];
    if (command == "layout") return tool::layoutCommand(options);
    if (command == "levels") return tool::levelsCommand(options);
    if (command == "settings") return tool::settingsCommand(options);
    if (command == "strings") return tool::stringsCommand(options);
    if (command == "play") return tool::playCommand(options);
    if (command == "script") return tool::scriptCommand(options);
    std::fprintf(stderr, "tessora-tool: unknown command '%s'\n", command.c_str());
    usage();
    return 1;
}
