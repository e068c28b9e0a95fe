/*
 * Writes each record as its type byte followed by its fields, appended to one byte buffer that
 * take() hands over. Ids and the order of records come from the caller; what is kept between calls
 * is the buffer and a map from class name to the id of that class's first object. A class record
 * holds no member values, so the caller must write them right after it, in the declared order.
 */
#include "state/nrbf/RecordWriter.h"

namespace nrbf {

namespace {
void recordType(ByteWriter& out, RecordType t) {
    out.u8(static_cast<std::uint8_t>(t));
}
} // namespace

void RecordWriter::header(std::int32_t rootId) {
    recordType(out_, RecordType::SerializedStreamHeader);
    out_.i32(rootId);
    out_.i32(-1); // no header object
    out_.i32(kMajorVersion);
    out_.i32(kMinorVersion);
}

void RecordWriter::library(std::int32_t id, std::string_view name) {
    recordType(out_, RecordType::BinaryLibrary);
    out_.i32(id);
    out_.lengthPrefixedString(name);
}

void RecordWriter::classRecord(std::int32_t id, const std::string& className,
                               std::optional<std::int32_t> libraryId,
                               const std::vector<MemberSpec>& members) {
    // The lookup goes by name alone. For a class already written, libraryId and members are not
    // looked at, so a later object must have the same members in the same order as the first.
    if (auto it = metadataIds_.find(className); it != metadataIds_.end()) {
        recordType(out_, RecordType::ClassWithId);
        out_.i32(id);
        out_.i32(it->second);
        return;
    }
    metadataIds_.emplace(className, id);
    recordType(out_,
               libraryId ? RecordType::ClassWithMembersAndTypes : RecordType::SystemClassWithMembersAndTypes);
    out_.i32(id);
    out_.lengthPrefixedString(className);
    out_.i32(static_cast<std::int32_t>(members.size()));
    // Three passes, because the format groups these by kind: every name, then every type byte,
    // then the details of the types that have any.
    for (const auto& m : members) out_.lengthPrefixedString(m.name);
    for (const auto& m : members) out_.u8(static_cast<std::uint8_t>(m.type.binary));
    for (const auto& m : members) typeInfoTail(m.type);
    if (libraryId) out_.i32(*libraryId);
}

void RecordWriter::typeInfoTail(const TypeInfo& type) {
    switch (type.binary) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        out_.u8(static_cast<std::uint8_t>(type.primitive));
        break;
    case BinaryType::SystemClass:
        out_.lengthPrefixedString(type.className);
        break;
    case BinaryType::Class:
        out_.lengthPrefixedString(type.className);
        out_.i32(type.libraryId.value_or(0));
        break;
    default:
        break;
    }
}

void RecordWriter::string(std::int32_t id, std::string_view text) {
    recordType(out_, RecordType::BinaryObjectString);
    out_.i32(id);
    out_.lengthPrefixedString(text);
}

void RecordWriter::optionalString(std::int32_t& nextId, const std::optional<std::string>& text) {
    // The counter moves only when a string is written; a null uses up no id.
    if (text)
        string(nextId++, *text);
    else
        null();
}

void RecordWriter::null() {
    recordType(out_, RecordType::ObjectNull);
}

void RecordWriter::reference(std::int32_t id) {
    recordType(out_, RecordType::MemberReference);
    out_.i32(id);
}

void RecordWriter::arraySingleObject(std::int32_t id, std::int32_t length) {
    recordType(out_, RecordType::ArraySingleObject);
    out_.i32(id);
    out_.i32(length);
}

void RecordWriter::end() {
    recordType(out_, RecordType::MessageEnd);
}

} // namespace nrbf
