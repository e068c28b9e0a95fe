/*
 * Builds serialized streams one record at a time, so that a test can lay out valid, unusual or
 * broken input exactly. Each call on Bytes appends to one ByteWriter and returns the same object
 * for chaining; bytes() hands out the result. Nothing checks ids, counts or order, so the caller
 * must start with header(), follow each class or array record with its values in member or cell
 * order, and finish with end(). The free functions make the TypeInfo values that typedClass() and
 * binaryArray() write out.
 */
#pragma once
// Hand-built MS-NRBF streams for reader tests, record by record, including record kinds our writer
// never emits.
#include "state/nrbf/ByteWriter.h"
#include "state/nrbf/Format.h"
#include "state/nrbf/Graph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nrbf_test {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;
using nrbf::TypeInfo;

inline TypeInfo prim(PrimitiveType t) {
    return {BinaryType::Primitive, t, {}, {}};
}
// The Null primitive only fills the field, as typeTail() does not write it for this kind.
inline TypeInfo str() {
    return {BinaryType::String, PrimitiveType::Null, {}, {}};
}
inline TypeInfo objArray() {
    return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}};
}
inline TypeInfo sysClass(std::string n) {
    return {BinaryType::SystemClass, PrimitiveType::Null, std::move(n), {}};
}
inline TypeInfo userClass(std::string n, int lib) {
    return {BinaryType::Class, PrimitiveType::Null, std::move(n), lib};
}

class Bytes {
public:
    // The version can be set so that a test can write a header the reader must refuse. The -1 is
    // the header id that follows the root id.
    Bytes& header(std::int32_t root, std::int32_t major = 1, std::int32_t minor = 0) {
        rt(RecordType::SerializedStreamHeader);
        w_.i32(root);
        w_.i32(-1);
        w_.i32(major);
        w_.i32(minor);
        return *this;
    }
    Bytes& library(std::int32_t id, const std::string& name) {
        rt(RecordType::BinaryLibrary);
        w_.i32(id);
        w_.lengthPrefixedString(name);
        return *this;
    }
    // ClassWithMembersAndTypes with a library, SystemClassWithMembersAndTypes without.
    Bytes& typedClass(std::int32_t id, const std::string& name,
                      const std::vector<std::pair<std::string, TypeInfo>>& members,
                      std::optional<std::int32_t> lib) {
        // The format wants all names first, then all type bytes, then all type details, and the
        // library id last. Hence three loops over the same members instead of one.
        rt(lib ? RecordType::ClassWithMembersAndTypes : RecordType::SystemClassWithMembersAndTypes);
        classInfo(id, name, members.size());
        for (auto& m : members) w_.lengthPrefixedString(m.first);
        for (auto& m : members) w_.u8(static_cast<std::uint8_t>(m.second.binary));
        for (auto& m : members) typeTail(m.second);
        if (lib) w_.i32(*lib);
        return *this;
    }
    // ClassWithMembers with a library, SystemClassWithMembers without: every value is then a record.
    Bytes& untypedClass(std::int32_t id, const std::string& name, const std::vector<std::string>& members,
                        std::optional<std::int32_t> lib) {
        rt(lib ? RecordType::ClassWithMembers : RecordType::SystemClassWithMembers);
        classInfo(id, name, members.size());
        for (auto& m : members) w_.lengthPrefixedString(m);
        if (lib) w_.i32(*lib);
        return *this;
    }
    // Repeats neither names nor types. The values that follow take the form set by the class
    // record metadataId points to: bare if its members were typed as primitives, records if it had
    // no types.
    Bytes& classWithId(std::int32_t id, std::int32_t metadataId) {
        rt(RecordType::ClassWithId);
        w_.i32(id);
        w_.i32(metadataId);
        return *this;
    }
    Bytes& string(std::int32_t id, const std::string& text) {
        rt(RecordType::BinaryObjectString);
        w_.i32(id);
        w_.lengthPrefixedString(text);
        return *this;
    }
    Bytes& null() { return rt(RecordType::ObjectNull); }
    // The run length is a single byte here, so longer runs need nulls().
    Bytes& nulls256(std::uint8_t n) {
        rt(RecordType::ObjectNullMultiple256);
        w_.u8(n);
        return *this;
    }
    Bytes& nulls(std::int32_t n) {
        rt(RecordType::ObjectNullMultiple);
        w_.i32(n);
        return *this;
    }
    Bytes& ref(std::int32_t id) {
        rt(RecordType::MemberReference);
        w_.i32(id);
        return *this;
    }
    // Untyped values of members declared primitive.
    Bytes& i32(std::int32_t v) {
        // No record byte goes in front, so this fits only where the reader already knows the type
        // from the class record. It also serves to write loose integers into hand-made records.
        w_.i32(v);
        return *this;
    }
    Bytes& boolean(bool v) {
        w_.u8(v ? 1 : 0);
        return *this;
    }
    Bytes& single(float v) {
        w_.f32(v);
        return *this;
    }
    // MemberPrimitiveTyped records.
    Bytes& typedI32(std::int32_t v) {
        typed(PrimitiveType::Int32);
        return i32(v);
    }
    Bytes& typedBool(bool v) {
        typed(PrimitiveType::Boolean);
        return boolean(v);
    }
    Bytes& typedSingle(float v) {
        typed(PrimitiveType::Single);
        return single(v);
    }
    // Writes the array's head only. The caller must append records that fill exactly length cells,
    // where a null run counts for as many cells as it states.
    Bytes& arraySingleObject(std::int32_t id, std::int32_t length) {
        rt(RecordType::ArraySingleObject);
        w_.i32(id);
        w_.i32(length);
        return *this;
    }
    // The rank is taken from the number of lengths. Lower bounds are written just as passed, so
    // the list must be empty for kinds that carry none.
    Bytes& binaryArray(std::int32_t id, nrbf::BinaryArrayType kind, const std::vector<std::int32_t>& lengths,
                       const std::vector<std::int32_t>& lowerBounds, const TypeInfo& item) {
        rt(RecordType::BinaryArray);
        w_.i32(id);
        w_.u8(static_cast<std::uint8_t>(kind));
        w_.i32(static_cast<std::int32_t>(lengths.size()));
        for (auto l : lengths) w_.i32(l);
        for (auto b : lowerBounds) w_.i32(b);
        w_.u8(static_cast<std::uint8_t>(item.binary));
        typeTail(item);
        return *this;
    }
    Bytes& end() { return rt(RecordType::MessageEnd); }
    // Adds bytes with no framing, for malformed pieces such as a string length with no text behind
    // it.
    Bytes& raw(const std::string& bytes) {
        w_.raw(bytes);
        return *this;
    }
    Bytes& u8(std::uint8_t b) {
        w_.u8(b);
        return *this;
    }

    std::string bytes() const { return w_.bytes(); }

private:
    Bytes& rt(RecordType t) {
        w_.u8(static_cast<std::uint8_t>(t));
        return *this;
    }
    // Writes the record byte and the primitive's type byte; the bare value must follow at once.
    void typed(PrimitiveType t) {
        rt(RecordType::MemberPrimitiveTyped);
        w_.u8(static_cast<std::uint8_t>(t));
    }
    void classInfo(std::int32_t id, const std::string& name, std::size_t count) {
        w_.i32(id);
        w_.lengthPrefixedString(name);
        w_.i32(static_cast<std::int32_t>(count));
    }
    // Only primitives, primitive arrays and named classes carry details after their type byte.
    // Strings and object arrays have none, and adding a byte for them would shift everything
    // behind it.
    void typeTail(const TypeInfo& t) {
        switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            w_.u8(static_cast<std::uint8_t>(t.primitive));
            break;
        case BinaryType::SystemClass:
            w_.lengthPrefixedString(t.className);
            break;
        case BinaryType::Class:
            w_.lengthPrefixedString(t.className);
            // A class type without a library id is written with id 0.
            w_.i32(t.libraryId.value_or(0));
            break;
        default:
            break;
        }
    }
    nrbf::ByteWriter w_;
};

} // namespace nrbf_test
