/*
 * Gives each failure reason a short fixed text and builds the exception from it. The constructor
 * puts that text before the caller's detail, and the reason itself is kept beside the message, so
 * code can branch on it without parsing text.
 */
#include "state/nrbf/ReadError.h"

namespace nrbf {

// Returns string literals, so the pointer stays valid and must not be freed.
const char* toString(ReadFailure reason) {
    switch (reason) {
    case ReadFailure::Truncated:
        return "truncated";
    case ReadFailure::BadHeader:
        return "bad header";
    case ReadFailure::UnknownRecord:
        return "unknown record";
    case ReadFailure::UnexpectedRecord:
        return "unexpected record";
    case ReadFailure::BadLength:
        return "bad length";
    case ReadFailure::BadValue:
        return "bad value";
    case ReadFailure::BadString:
        return "bad string";
    case ReadFailure::DuplicateId:
        return "duplicate id";
    case ReadFailure::UnknownLibrary:
        return "unknown library";
    case ReadFailure::UnknownMetadata:
        return "unknown metadata";
    case ReadFailure::TooDeep:
        return "too deep";
    case ReadFailure::TooLarge:
        return "too large";
    case ReadFailure::TrailingBytes:
        return "trailing bytes";
    case ReadFailure::DanglingReference:
        return "dangling reference";
    case ReadFailure::ReferenceCycle:
        return "reference cycle";
    case ReadFailure::WrongClass:
        return "wrong class";
    case ReadFailure::MissingMember:
        return "missing member";
    case ReadFailure::DuplicateMember:
        return "duplicate member";
    case ReadFailure::MemberType:
        return "member type";
    case ReadFailure::BadList:
        return "bad list";
    case ReadFailure::BadContent:
        return "bad content";
    }
    // Reached only by a value with no case above.
    return "unknown";
}

// BadLength with "null run of 0 at offset 12" reads "bad length: null run of 0 at offset 12".
ReadError::ReadError(ReadFailure reason, const std::string& message)
    : std::runtime_error(std::string(toString(reason)) + ": " + message), reason_(reason) {}

} // namespace nrbf
