// Level layouts come from level designers and from old saves' file names: any bytes must end in a
// layout that keeps the reader's own promises or in a LayoutError, never a crash or a hang.
#include "board/LayoutFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Layout layout;
    try {
        layout = LayoutFile::parse(text);
    } catch (const LayoutError&) {
        return 0;
    }
    const auto layers = static_cast<std::size_t>(layout.layerCount);
    if (layout.cells.size() != layers || layout.layerZ.size() != layers || layout.layerX.size() != layers ||
        layout.layerShift.size() != layers)
        std::abort();
    int tiles = 0;
    for (std::size_t l = 0; l < layers; ++l) {
        const Matrix& m = layout.cells[l];
        if (m.rows() != layout.layerZ[l] || m.columns() != layout.layerX[l]) std::abort();
        if (m.rows() > layout.maxLayerZ || m.columns() > layout.maxLayerX) std::abort();
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.columns(); ++c) {
                if (m.at(r, c) < 0 || m.at(r, c) > 9) std::abort();
                tiles += m.at(r, c) == 1;
            }
    }
    if (tiles != layout.tileCount) std::abort();
    // The catalogue's quick read agrees with the whole read.
    const LayoutHeader header = LayoutFile::parseHeader(text);
    if (header.name != layout.name || header.layerCount != layout.layerCount ||
        header.bottomRows != layout.layerZ[0] || header.bottomColumns != layout.layerX[0])
        std::abort();
    return 0;
}
