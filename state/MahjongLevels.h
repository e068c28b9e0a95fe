#pragma once
// The level catalogue: every level of both modes, built by probing the layout files.
#include "base/Result.h"
#include "board/Layout.h"
#include "board/LayoutError.h"
#include "state/CatalogueLevel.h"
#include "state/PlayerChoices.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace levels {

// The text of a resource by its path ("Levels/d1"); nullopt when there is none.
using ResourceText = std::function<std::optional<std::string>(const std::string& path)>;

class MahjongLevels {
public:
    using List = std::vector<CatalogueLevel>;
    // Absent until initializeLevels runs (or the settings file supplies them).
    std::optional<List> DualLevels;
    std::optional<List> SingleLevels;

    std::optional<List>& listOf(GameSettings::Mode mode) {
        return mode == GameSettings::Mode::SingleSided ? SingleLevels : DualLevels;
    }
    const std::optional<List>& listOf(GameSettings::Mode mode) const {
        return mode == GameSettings::Mode::SingleSided ? SingleLevels : DualLevels;
    }

    // Scratch values of the last header read; stored with the catalogue all the same.
    std::optional<std::string> currentName;
    int currentLayers = 0;
    int currentWidth = 0;  // never assigned
    int currentHeight = 0; // never assigned
    float currentSize = 0.0f;

    // Stored entries whose layout file is not listed now (missing for this run, damaged, or behind a
    // gap in the numbers): never shown, kept with their solved flags and written back with the file
    // (after the listed entries of their list), so that they return with their layout file.
    List UnlistedDual;
    List UnlistedSingle;

    // Builds both lists afresh; the first number without a file ends a list. Returns false when a
    // layout file that exists cannot be read or sized: that level is left out (with a log line) and
    // the later ones are listed.
    bool initializeLevels(const ResourceText& resources);
    // The header read, its name, layer count and size now current (a name that is not UTF-8 is read as
    // Latin-1). Changing nothing, a fault otherwise: MissingFile when no resource exists at the path,
    // NotText, a malformed header, or NoSizeFactor when the bottom layer is too large for the size
    // table. Throws nothing.
    base::Result<LayoutHeader, LayoutFault> readCurrentLevel(const ResourceText& resources,
                                                             const std::string& levelName);
    void calcCurrentSize(float l, float w, float h);

    // The stored catalogue over the one just built from the layout files: every level shipped now, in
    // the built order, keeping the stored name, size and solved flag of its file name; a stored size
    // that is not sensible gives way to the computed one. Stored entries that are not built now are
    // kept unlisted, with a log line. The scratch values are the stored ones.
    static MahjongLevels merged(const MahjongLevels& stored, const MahjongLevels& built);
    // The catalogue as the settings file holds it: each list followed by its unlisted entries.
    MahjongLevels forFile() const;
    // A finite factor within the size table's range.
    static bool sensibleSize(float size);
};

} // namespace levels
