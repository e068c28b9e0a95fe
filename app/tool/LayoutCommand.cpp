/*
 * Prints one board layout as JSON: its extents, the size of the level, and each tile's position
 * and freedom from the front and the back. The text is parsed first and a fault ends the command,
 * so the geometry, the freedom rules and the checker all work from one parsed layout. Only the
 * JSON goes to stdout, so it can be piped. The status is 1 for wrong arguments and 2 for a file
 * that cannot be used.
 */
#include "app/tool/Commands.h"

#include "board/BoardGeometry.h"
#include "board/FreedomRules.h"
#include "board/LayoutFile.h"
#include "board/LevelChecker.h"
#include "board/SizeTable.h"
#include "scene/FileIo.h"
#include "scene/Utf8.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace tool {

namespace {

// A float as its shortest decimal form, so that 0.3065f prints as 0.3065.
double shortest(float value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the end pointer marks where the digits stop.
    // Widening the float directly would carry its rounding error into the JSON as extra digits.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double out = 0.0;
    std::from_chars(buffer, end, out);
    return out;
}

} // namespace

int layoutCommand(const app::CommonOptions& options) {
    std::string file;
    bool single = false;
    for (const std::string& arg : options.rest) {
        if (arg == "--single")
            single = true;
        else if (file.empty())
            file = arg;
        else {
            std::fprintf(stderr, "tessora-tool layout: unexpected argument '%s'\n", arg.c_str());
            return 1;
        }
    }
    if (file.empty()) {
        std::fputs("usage: tessora-tool layout FILE [--single]\n", stderr);
        return 1;
    }

    Layout layout;
    try {
        // A missing or non-text file is thrown as the same error type the parser uses, so one
        // handler reports them all.
        const auto text = scene::readWholeFile(file);
        if (!text) throw LayoutError(LayoutFault::MissingFile, -1, "cannot read the file");
        if (!LayoutFile::isText(*text)) throw LayoutError(LayoutFault::NotText, -1, "");
        layout = LayoutFile::parse(*text);
    } catch (const LayoutError& e) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
        return 2;
    }

    BoardGeometry geometry;
    geometry.setExtents(layout.layerCount, layout.maxLayerZ, layout.maxLayerX);
    const FreedomRules rules(layout);
    const LevelReport report = LevelChecker::check(layout, single);

    if (!scene::isValidUtf8(layout.name))
        std::fprintf(stderr, "%s: line 1: the level name is not UTF-8; shown as Latin-1\n", file.c_str());
    nlohmann::ordered_json out;
    // dump throws on a string that is not UTF-8, so the converted name goes into the JSON.
    out["LevelName"] = scene::asUtf8(layout.name);
    out["LayerCount"] = layout.layerCount;
    out["LayerZ"] = layout.layerZ;
    out["LayerX"] = layout.layerX;
    out["LayerShift"] = layout.layerShift;
    out["MaxLayerZ"] = layout.maxLayerZ;
    out["MaxLayerX"] = layout.maxLayerX;
    out["blocksCount"] = layout.tileCount;
    out["LevelSizeY"] = shortest(geometry.levelSizeY);
    out["LevelSizeZ"] = shortest(geometry.levelSizeZ);
    out["LevelSizeX"] = shortest(geometry.levelSizeX);
    const auto size =
        SizeTable::factor(static_cast<float>(layout.layerCount), static_cast<float>(layout.layerX[0]),
                          static_cast<float>(layout.layerZ[0]));
    // Both branches are spelled as JSON values because the conditional needs one type; no factor
    // for these dimensions gives null.
    out["size"] = size ? nlohmann::ordered_json(shortest(*size)) : nlohmann::ordered_json(nullptr);
    auto tiles = nlohmann::ordered_json::array();
    for (int y = 0; y < layout.layerCount; ++y) {
        const auto shift = geometry.calcShift(layout.layerShift[static_cast<std::size_t>(y)]);
        const Matrix& cells = layout.cells[static_cast<std::size_t>(y)];
        for (int z = 0; z < cells.rows(); ++z)
            for (int x = 0; x < cells.columns(); ++x) {
                // Only a cell holding 1 is a tile. The argument order changes between the calls
                // here: row then column for the matrix, layer first for the position, column first
                // for the freedom rules.
                if (cells.at(z, x) != 1) continue;
                const TilePosition p = geometry.position(y, z, x, shift);
                nlohmann::ordered_json t;
                t["layer"] = y;
                t["row"] = z;
                t["column"] = x;
                t["x"] = shortest(p.x);
                t["y"] = shortest(p.y);
                t["z"] = shortest(p.z);
                t["front"] = rules.freeFromFront(x, y, z);
                t["back"] = rules.freeFromBack(x, y, z);
                tiles.push_back(std::move(t));
            }
    }
    out["tiles"] = std::move(tiles);
    out["availableBlocksCount"] = report.candidates;
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

} // namespace tool
