/*
 * Copies the newest pair out before dropping it from the vector.
 */
#include "play/UndoHistory.h"

std::optional<UndoHistory::Pair> UndoHistory::pop() {
    if (pairs_.empty()) return std::nullopt;
    Pair last = pairs_.back();
    pairs_.pop_back();
    return last;
}
