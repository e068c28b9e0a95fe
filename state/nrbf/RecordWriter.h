#pragma once
// Writes the records of an MS-NRBF stream. The caller orders the records; this class keeps the
// class metadata bookkeeping: each class's names and types go out once, later objects of the class
// refer to them with ClassWithId.
#include "state/nrbf/ByteWriter.h"
#include "state/nrbf/Graph.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

struct MemberSpec {
    std::string name;
    TypeInfo type;
};

class RecordWriter {
public:
    void header(std::int32_t rootId);
    void library(std::int32_t id, std::string_view name);
    // Without a library id the class is a system class.
    void classRecord(std::int32_t id, const std::string& className, std::optional<std::int32_t> libraryId,
                     const std::vector<MemberSpec>& members);
    void string(std::int32_t id, std::string_view text);
    void optionalString(std::int32_t& nextId, const std::optional<std::string>& text);
    void null();
    void reference(std::int32_t id);
    // Untyped member values of the primitive members just declared.
    void int32(std::int32_t v) { out_.i32(v); }
    void boolean(bool v) { out_.u8(v ? 1 : 0); }
    void single(float v) { out_.f32(v); }
    void arraySingleObject(std::int32_t id, std::int32_t length);
    void end();

    std::string take() { return out_.take(); }

private:
    void typeInfoTail(const TypeInfo& type);
    ByteWriter out_;
    std::map<std::string, std::int32_t, std::less<>> metadataIds_;
};

} // namespace nrbf
