/*
 * Composes the message of a layout fault when the error is constructed, from place, fault name and
 * detail, and keeps the fault and line apart for callers that branch on them.
 */
#include "board/LayoutError.h"

namespace {

std::string compose(LayoutFault fault, int line, const std::string& detail) {
    std::string text;
    if (line >= 0) text = "line " + std::to_string(line + 1) + ": ";
    text += std::string(LayoutError::faultName(fault));
    if (!detail.empty()) text += ": " + detail;
    return text;
}

} // namespace

LayoutError::LayoutError(LayoutFault fault, int line, const std::string& detail)
    : std::runtime_error(compose(fault, line, detail)), fault_(fault), line_(line) {}

std::string_view LayoutError::faultName(LayoutFault fault) {
    switch (fault) {
    case LayoutFault::MissingFile:
        return "no layout file";
    case LayoutFault::NotText:
        return "not a text file";
    case LayoutFault::TooFewLines:
        return "file ends too early";
    case LayoutFault::NotAnInteger:
        return "not a decimal integer";
    case LayoutFault::NegativeCount:
        return "negative count";
    case LayoutFault::NoLayers:
        return "layer count below 1";
    case LayoutFault::ShortRow:
        return "row shorter than the column count";
    case LayoutFault::BadCell:
        return "cell is not a digit";
    case LayoutFault::OddTileCount:
        return "odd tile count";
    case LayoutFault::NoSizeFactor:
        return "bottom layer outside the size table";
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // about an unnamed fault.
    return "layout fault";
}
