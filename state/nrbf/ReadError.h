#pragma once
// Why a serialized graph could not be read back.
#include <stdexcept>
#include <string>

namespace nrbf {

enum class ReadFailure {
    Truncated,         // the bytes end inside a record
    BadHeader,         // no stream header first, or an unknown version
    UnknownRecord,     // a record type byte the format does not define
    UnexpectedRecord,  // a defined record where the grammar does not allow it
    BadLength,         // a negative or impossible length, count or rank
    BadValue,          // an enumeration value or field outside its range
    BadString,         // a string that is not UTF-8
    DuplicateId,       // two objects or libraries with one id
    UnknownLibrary,    // a library id with no earlier library record
    UnknownMetadata,   // ClassWithId naming no earlier class record
    TooDeep,           // records nested deeper than any settings graph needs
    TooLarge,          // records that would take more memory than a stream of their size may
    TrailingBytes,     // bytes after the end record
    DanglingReference, // a reference (or the root id) to no object
    ReferenceCycle,    // an object that contains itself
    WrongClass,        // an object of another class than the member needs
    MissingMember,     // a member the settings record needs is not there
    DuplicateMember,   // a member name recorded twice in one class
    MemberType,        // a member holding a value of another type
    BadList,           // a list whose item array or count does not fit
    BadContent,        // well-formed, but the values cannot drive the game
};

const char* toString(ReadFailure reason);

class ReadError : public std::runtime_error {
public:
    ReadError(ReadFailure reason, const std::string& message);
    ReadFailure reason() const { return reason_; }

private:
    ReadFailure reason_;
};

} // namespace nrbf
