#pragma once
// Reads any MS-NRBF stream of plain objects (no remoting method calls) into a Graph. Throws ReadError.
#include "state/nrbf/Graph.h"

#include <string_view>

namespace nrbf {

// Objects nested inside objects deeper than this are refused rather than followed.
inline constexpr int kMaxNesting = 64;

Graph readGraph(std::string_view bytes);

} // namespace nrbf
