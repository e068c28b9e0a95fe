#pragma once
// Reads any MS-NRBF stream of plain objects (no remoting method calls) into a Graph. Throws ReadError.
#include "state/nrbf/Graph.h"

#include <string_view>

namespace nrbf {

// Objects nested inside objects deeper than this are refused rather than followed.
inline constexpr int kMaxNesting = 64;

// The graph may hold at most this many bytes of memory per byte of the stream (and a small
// allowance); a stream whose records would take more is refused as TooLarge, so memory stays in
// proportion to the file whatever its counts claim.
inline constexpr std::size_t kMemoryPerByte = 48;
inline constexpr std::size_t kMemoryAllowance = 64 * 1024;

Graph readGraph(std::string_view bytes);
// What the graph of the last readGraph on this thread was charged for (tests, benchmarks).
std::size_t lastGraphCharge();

} // namespace nrbf
