#pragma once
// The one reader of the level layout format. Lines are cut at LF only (a CR stays on its line);
// numeric lines may carry white space around the number; a row line gives the first C characters
// of the row, one digit per cell. Every fault throws LayoutError with the line it was found on.
#include "base/Result.h"
#include "board/Layout.h"
#include "board/LayoutError.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LayoutFile {
public:
    using Loaded = base::Result<Layout, LayoutFault>;
    using Header = base::Result<LayoutHeader, LayoutFault>;
    enum class Tiles { Any, Even };

    // The one loader of a layout resource: `text` is what the resource at `path` holds, if anything.
    // Answers with the layout, or the fault and a message that names the path (and the line); with
    // Tiles::Even an odd tile count is a fault too. Throws nothing.
    static Loaded load(std::string_view path, const std::optional<std::string>& text,
                       Tiles tiles = Tiles::Any);
    // The text alone, as load reads it.
    static Loaded read(std::string_view text);

    static Layout parse(std::string_view text);
    // Only the name, the layer count and the bottom layer's rows and columns (lines 0 to 3).
    static LayoutHeader parseHeader(std::string_view text);
    // The header alone, as parseHeader reads it. Throws nothing.
    static Header readHeader(std::string_view text);

    static std::vector<std::string_view> splitLines(std::string_view text);
    // A decimal integer, optionally signed, with surrounding white space; nullopt otherwise.
    static std::optional<int> parseInteger(std::string_view line);
    // Text resources hold no NUL bytes; anything else counts as no layout file.
    static bool isText(std::string_view data);
};
