/*
 * Turns the text of a layout into a Layout, or into a fault with its message. The text is cut into
 * lines once, and a cursor hands them out by index, checking presence, number form and sign as
 * asked. parse and parseHeader throw at the first fault; read and readHeader catch that and return
 * a failed result. load adds the checks on the resource before parsing and on the tile count after
 * it.
 */
#include "board/LayoutFile.h"

#include <charconv>
#include <string>

namespace {

bool isSpace(char c) {
    // The CR matters most: splitLines leaves it on lines that end in CR LF, and parseInteger must
    // trim it to read their numbers.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

class LineCursor {
public:
    explicit LineCursor(std::string_view text) : lines_(LayoutFile::splitLines(text)) {}

    std::string_view line(int index, const char* what) const {
        if (index < 0 || static_cast<std::size_t>(index) >= lines_.size())
            throw LayoutError(LayoutFault::TooFewLines, index, std::string("expected ") + what);
        return lines_[static_cast<std::size_t>(index)];
    }
    int integer(int index, const char* what) const {
        const std::string_view text = line(index, what);
        const auto value = LayoutFile::parseInteger(text);
        if (!value)
            throw LayoutError(LayoutFault::NotAnInteger, index,
                              std::string(what) + " '" + printable(text) + "'");
        return *value;
    }
    int count(int index, const char* what) const {
        const int value = integer(index, what);
        // Zero passes, so a layer may have no rows or no columns.
        if (value < 0)
            throw LayoutError(LayoutFault::NegativeCount, index,
                              std::string(what) + " " + std::to_string(value));
        return value;
    }

    static std::string printable(std::string_view text) {
        std::string out;
        // The cast keeps bytes from 0x80 up from comparing as negative where char is signed; they
        // pass unchanged, and only control characters become '?'.
        for (char c : text.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
        if (text.size() > 40) out += "...";
        return out;
    }

private:
    // Views into the caller's text, which must outlive the cursor; whatever ends up in a result is
    // copied out.
    std::vector<std::string_view> lines_;
};

} // namespace

std::vector<std::string_view> LayoutFile::splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // The rest after the last LF is a line too, even when empty: "a\n" gives "a" and "",
            // and an empty text gives one empty line.
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<int> LayoutFile::parseInteger(std::string_view line) {
    while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
    if (!line.empty() && line.front() == '+') {
        // from_chars accepts a minus but no plus, so the plus is removed here. The next check then
        // refuses "+-5", which would otherwise read as -5.
        line.remove_prefix(1);
        if (!line.empty() && line.front() == '-') return std::nullopt;
    }
    if (line.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    // Both tests are needed: ec catches no digits and overflow, as with 2147483648 in a 32-bit
    // int, while the end pointer catches trailing characters, as in "12a".
    if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
    return value;
}

bool LayoutFile::isText(std::string_view data) {
    return data.find('\0') == std::string_view::npos;
}

LayoutHeader LayoutFile::parseHeader(std::string_view text) {
    const LineCursor in(text);
    LayoutHeader header;
    header.name = std::string(in.line(0, "the level name"));
    header.layerCount = in.integer(1, "the layer count");
    header.bottomRows = in.integer(2, "the bottom layer's row count");
    header.bottomColumns = in.integer(3, "the bottom layer's column count");
    return header;
}

Layout LayoutFile::parse(std::string_view text) {
    const LineCursor in(text);
    Layout layout;
    layout.name = std::string(in.line(0, "the level name"));
    layout.layerCount = in.integer(1, "the layer count");
    if (layout.layerCount < 1)
        throw LayoutError(LayoutFault::NoLayers, 1, "layer count " + std::to_string(layout.layerCount));

    int cursor = 2;
    // Layers are appended as they are read, so a huge layer count in a short file fails on its
    // missing lines instead of allocating for it.
    for (int layer = 0; layer < layout.layerCount; ++layer) {
        const int rows = in.count(cursor, "a row count");
        const int columns = in.count(cursor + 1, "a column count");
        const int shift = in.integer(cursor + 2, "a shift type");
        cursor += 3;
        // Every row line is checked before the layer's cells are allocated.
        for (int r = 0; r < rows; ++r) {
            const std::string_view row = in.line(cursor + r, "a row of cells");
            // Longer rows pass and the surplus is ignored, which also lets a trailing CR through.
            if (row.size() < static_cast<std::size_t>(columns))
                throw LayoutError(LayoutFault::ShortRow, cursor + r,
                                  std::to_string(row.size()) + " characters for " + std::to_string(columns) +
                                      " columns");
        }
        // Each row line is now known to hold at least `columns` characters, so rows times columns
        // cannot exceed the text length and the indexing below stays in range.
        Matrix cells(rows, columns);
        for (int r = 0; r < rows; ++r) {
            const std::string_view row = in.line(cursor + r, "a row of cells");
            for (int c = 0; c < columns; ++c) {
                const char ch = row[static_cast<std::size_t>(c)];
                if (ch < '0' || ch > '9')
                    throw LayoutError(LayoutFault::BadCell, cursor + r,
                                      "column " + std::to_string(c + 1) + " holds '" +
                                          LineCursor::printable({&ch, 1}) + "'");
                cells.at(r, c) = ch - '0';
                // Digits other than 1 are stored as they are but do not count as tiles.
                if (ch == '1') ++layout.tileCount;
            }
        }
        cursor += rows;
        // One entry goes into each of the four vectors per layer, so the same layer index fits
        // them all.
        layout.layerZ.push_back(rows);
        layout.layerX.push_back(columns);
        layout.layerShift.push_back(shift);
        layout.cells.push_back(std::move(cells));
        if (rows > layout.maxLayerZ) layout.maxLayerZ = rows;
        if (columns > layout.maxLayerX) layout.maxLayerX = columns;
    }
    return layout;
}

LayoutFile::Loaded LayoutFile::read(std::string_view text) {
    try {
        return parse(text);
    } catch (const LayoutError& e) {
        return Loaded::fail(e.fault(), e.what());
    }
}

LayoutFile::Header LayoutFile::readHeader(std::string_view text) {
    try {
        return parseHeader(text);
    } catch (const LayoutError& e) {
        return Header::fail(e.fault(), e.what());
    }
}

LayoutFile::Loaded LayoutFile::load(std::string_view path, const std::optional<std::string>& text,
                                    Tiles tiles) {
    const auto fault = [&](LayoutFault f, const std::string& detail) {
        // The error is built only for its message, not thrown, so these faults read like those
        // from parse, without a line.
        return Loaded::fail(f, LayoutError(f, -1, detail).what());
    };
    if (!text) return fault(LayoutFault::MissingFile, std::string(path));
    if (!isText(*text)) return fault(LayoutFault::NotText, std::string(path));
    Loaded layout = read(*text);
    // A parse failure skips this test and is returned with its own fault and line.
    if (layout && tiles == Tiles::Even && layout->tileCount % 2 != 0)
        return fault(LayoutFault::OddTileCount, std::to_string(layout->tileCount) + " tiles");
    return layout;
}
