#pragma once
// Sub-commands of tessora-tool. Each gets the options after its name and returns the exit status.
#include "app/common/Options.h"

#include <string>
#include <vector>

namespace tool {

int layoutCommand(const app::CommonOptions& options);   // layout FILE [--single]
int levelsCommand(const app::CommonOptions& options);   // levels DIR [--deals N] [--threads N] [--budget N]
int settingsCommand(const app::CommonOptions& options); // settings dump FILE | settings write JSON OUT
int stringsCommand(const app::CommonOptions& options);  // strings FILE
int playCommand(
    const app::CommonOptions& options); // play FILE_NAME [--single] [--seed N] [--script-out FILE]
int scriptCommand(const app::CommonOptions& options); // script (runs --script headless)

} // namespace tool
