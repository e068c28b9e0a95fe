#pragma once
// The object graph of one stream as read, before it is mapped onto the game's types: classes with
// their members, strings and arrays, keyed by object id. Objects nested inside others are stored
// here too; their holders refer to them by id, as a MemberReference would.
#include "state/nrbf/Format.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nrbf {

// A primitive value as recorded: the raw little-endian bits for fixed-size types. Char and Decimal
// values are checked but not kept; no settings member is one.
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;
};

struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    std::int32_t ref = 0;
    Primitive primitive;

    static Value null() { return {}; }
    static Value of(Primitive p) { return {Kind::Primitive, 0, p}; }
    static Value reference(std::int32_t id) { return {Kind::Reference, id, {}}; }
};

// The remoting type of a member or array item (BinaryTypeEnumeration with its additional info).
struct TypeInfo {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null; // Primitive, PrimitiveArray
    std::string className;                         // SystemClass, Class
    std::optional<std::int32_t> libraryId;         // Class
};

struct ClassMeta {
    std::string name;
    std::optional<std::int32_t> libraryId; // absent for system classes
    std::vector<std::string> memberNames;
    std::optional<std::vector<TypeInfo>> memberTypes; // absent for the records without types
};

// The part of an object that only arrays have: the dimensions, and only the cells that are not null,
// in index order (null runs take no memory, whatever count they claim). The cells of primitive
// arrays are checked, not kept: no settings member is one.
struct ArrayPart {
    BinaryArrayType arrayType = BinaryArrayType::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
    TypeInfo itemType;
    std::int64_t cellCount = 0;
    std::vector<std::pair<std::int64_t, Value>> cells;
};

struct Object {
    enum class Kind : std::uint8_t { Class, String, Array };
    Kind kind = Kind::Class;
    RecordType record = RecordType::ClassWithMembersAndTypes;
    std::int32_t id = 0;

    // Class
    std::shared_ptr<const ClassMeta> meta;
    std::vector<Value> members;

    // String
    std::string text;

    // Array (set for arrays only)
    std::unique_ptr<ArrayPart> array;
};

struct Graph {
    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    std::map<std::int32_t, std::string> libraries;
    std::map<std::int32_t, Object> objects;

    const Object* find(std::int32_t id) const {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : &it->second;
    }
};

} // namespace nrbf
