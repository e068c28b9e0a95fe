#pragma once
// Why a layout file could not be used, and where. Line numbers count from 0, as the format does;
// the message shows them counted from 1, as editors do.
#include <stdexcept>
#include <string>
#include <string_view>

enum class LayoutFault {
    MissingFile,   // no text resource at the path
    NotText,       // the resource holds binary data
    TooFewLines,   // the file ends before the format is complete
    NotAnInteger,  // a numeric line is not a decimal integer (or does not fit 32 bits)
    NegativeCount, // a row or column count is negative
    NoLayers,      // the layer count is 0 or negative
    ShortRow,      // a row line has fewer characters than its layer has columns
    BadCell,       // a cell character is not a decimal digit
    OddTileCount,  // faces are dealt in pairs: an odd tile count cannot be dealt
    NoSizeFactor,  // the bottom layer is too large (or negative) for the size table
};

class LayoutError : public std::runtime_error {
public:
    LayoutError(LayoutFault fault, int line, const std::string& detail);

    LayoutFault fault() const { return fault_; }
    // -1 when the fault belongs to no single line.
    int line() const { return line_; }

    static std::string_view faultName(LayoutFault fault);

private:
    LayoutFault fault_;
    int line_;
};
