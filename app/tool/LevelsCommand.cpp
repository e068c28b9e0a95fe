#include "app/tool/Commands.h"

#include <cstdio>

namespace tool {

int levelsCommand(const app::CommonOptions&) {
    std::fputs("tessora-tool: this command is not built yet\n", stderr);
    return 1;
}

} // namespace tool
