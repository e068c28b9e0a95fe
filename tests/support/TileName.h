#pragma once
// Reads a tile object's name "y_L_z_R_x_C_F_N" back, for tests that check what the name says; the
// game itself never reads it.
#include <charconv>
#include <optional>
#include <string_view>

namespace testing_support {

struct TileNameParts {
    int layer = 0, row = 0, column = 0, face = 0, number = 0;
};

inline std::optional<TileNameParts> parseTileName(std::string_view name) {
    const auto skip = [&](std::string_view literal) {
        if (!name.starts_with(literal)) return false;
        name.remove_prefix(literal.size());
        return true;
    };
    const auto next = [&](int& value) {
        const auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
        if (ec != std::errc() || ptr == name.data()) return false;
        name.remove_prefix(static_cast<std::size_t>(ptr - name.data()));
        return true;
    };
    TileNameParts p;
    if (!skip("y_") || !next(p.layer) || !skip("_z_") || !next(p.row) || !skip("_x_") || !next(p.column) ||
        !skip("_") || !next(p.face) || !skip("_") || !next(p.number) || !name.empty())
        return std::nullopt;
    return p;
}

} // namespace testing_support
