/*
 * Parses a whole record stream into a Graph by recursive descent. The loop in run() takes
 * top-level records; class members and array cells go through readValue(), which calls back into
 * readObjectRecord() for nested objects. Whatever the depth, each finished object enters the same
 * map through add(), and its holder keeps only the id. Libraries and class metadata must be read
 * before a record that names them, while object references may point forward and are therefore
 * checked after the end record. Failures are thrown, so a caller never receives a partial graph.
 */
#include "state/nrbf/GraphReader.h"

#include "state/nrbf/ByteReader.h"
#include "state/nrbf/ReadError.h"

#include <limits>

namespace nrbf {
namespace {

// 2^31, one more than the largest cell count accepted. A product capped here times another int32
// length stays below 2^62, which fits in 64 bits.
constexpr std::int64_t kTooManyCells = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
// A map node's links and key beside the object it holds.
constexpr std::size_t kNodeOverhead = 48;

// Per thread, so that reads running on different threads do not overwrite each other's figure.
thread_local std::size_t lastCharge = 0;

std::string at(std::size_t pos) {
    return " at offset " + std::to_string(pos);
}

// The records that define an object with an id. Both the top-level loop and readValue() rely on
// this list, and readObjectRecord() sends any type it does not name itself to readClass(), so a
// new entry needs handling there too.
bool isObjectRecord(RecordType t) {
    switch (t) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return true;
    default:
        return false;
    }
}

// Good for one run: the cursor only moves forward and run() moves the graph out.
class Parser {
public:
    // A stream of 1000 bytes gets 65536 + 48 * 1000 = 113536 bytes of budget.
    explicit Parser(std::string_view bytes)
        : in_(bytes), budget_(kMemoryAllowance + kMemoryPerByte * bytes.size()) {}

    std::size_t charged() const { return charged_; }

    Graph run() {
        readHeader();
        for (;;) {
            const std::size_t pos = in_.position();
            if (in_.atEnd()) throw ReadError(ReadFailure::Truncated, "the stream ends before its end record");
            const RecordType t = recordType(pos);
            // The end record is the only way out of the loop without an exception; running out of
            // bytes before it is an error even when the objects read so far are complete.
            if (t == RecordType::MessageEnd) break;
            if (t == RecordType::BinaryLibrary) {
                readLibrary();
            } else if (isObjectRecord(t)) {
                readObjectRecord(t, pos, 0);
            } else {
                throw ReadError(ReadFailure::UnexpectedRecord, "record type " +
                                                                   std::to_string(static_cast<int>(t)) +
                                                                   " at top level" + at(pos));
            }
        }
        if (!in_.atEnd()) {
            throw ReadError(ReadFailure::TrailingBytes, std::to_string(in_.remaining()) +
                                                            " bytes after the end record" +
                                                            at(in_.position()));
        }
        // Has to wait until here, because a reference may name an object that comes later in the
        // stream.
        checkReferences();
        return std::move(g_);
    }

private:
    // Consumes the type byte and accepts 0 to 17, 21 and 22. Passing here only means the code is
    // known; the caller decides whether that record may stand at this place.
    RecordType recordType(std::size_t pos) {
        const std::uint8_t b = in_.u8();
        if (b <= 17 || b == 21 || b == 22) return static_cast<RecordType>(b);
        throw ReadError(ReadFailure::UnknownRecord, "record type byte " + std::to_string(b) + at(pos));
    }

    void readHeader() {
        const std::size_t pos = in_.position();
        if (in_.u8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            throw ReadError(ReadFailure::BadHeader, "the stream does not start with a header record");
        }
        // The root id is stored unchecked because its object has not been read yet;
        // checkReferences() looks it up at the end.
        g_.rootId = in_.i32();
        g_.headerId = in_.i32();
        const std::int32_t major = in_.i32();
        const std::int32_t minor = in_.i32();
        if (major != kMajorVersion || minor != kMinorVersion) {
            throw ReadError(ReadFailure::BadHeader,
                            "version " + std::to_string(major) + "." + std::to_string(minor) + at(pos));
        }
    }

    // Called for top-level records and also from readValue(), since a library may be declared just
    // before the nested value that needs it. emplace() leaves an existing entry alone, so a
    // repeated id is reported and not replaced.
    void readLibrary() {
        const std::size_t pos = in_.position();
        const std::int32_t id = in_.i32();
        std::string name = in_.lengthPrefixedString();
        if (id <= 0) throw ReadError(ReadFailure::BadValue, "library id " + std::to_string(id) + at(pos));
        if (!g_.libraries.emplace(id, std::move(name)).second) {
            throw ReadError(ReadFailure::DuplicateId,
                            "library id " + std::to_string(id) + " twice" + at(pos));
        }
    }

    // Reads a library id that must already have been declared. pos comes from the caller, so the
    // error points at the start of the enclosing item and not at the id.
    std::int32_t libraryRef(std::size_t pos) {
        const std::int32_t id = in_.i32();
        if (!g_.libraries.count(id)) {
            throw ReadError(ReadFailure::UnknownLibrary, "library id " + std::to_string(id) + at(pos));
        }
        return id;
    }

    PrimitiveType primitiveType(bool allowNullAndString) {
        const std::size_t pos = in_.position();
        const std::uint8_t b = in_.u8();
        // 4 is a gap in the numbering. 17 and 18 (null and string) pass only on request, as
        // neither has a fixed value to read.
        const bool valid = (b >= 1 && b <= 16 && b != 4) || (allowNullAndString && (b == 17 || b == 18));
        if (!valid) throw ReadError(ReadFailure::BadValue, "primitive type " + std::to_string(b) + at(pos));
        return static_cast<PrimitiveType>(b);
    }

    BinaryType binaryType() {
        const std::size_t pos = in_.position();
        const std::uint8_t b = in_.u8();
        if (b > 7) throw ReadError(ReadFailure::BadValue, "binary type " + std::to_string(b) + at(pos));
        return static_cast<BinaryType>(b);
    }

    // Fills in what follows the type byte for the kinds that carry more. info.binary must be set
    // already; the kinds in the default case have nothing further in the stream, so reading
    // anything for them would shift all later fields.
    void additionalInfo(TypeInfo& info) {
        const std::size_t pos = in_.position();
        switch (info.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            info.primitive = primitiveType(false);
            break;
        case BinaryType::SystemClass:
            info.className = in_.lengthPrefixedString();
            break;
        case BinaryType::Class:
            info.className = in_.lengthPrefixedString();
            info.libraryId = libraryRef(pos);
            break;
        default:
            break;
        }
    }

    // Keeps the bits without interpreting or sign-extending them: an Int16 of -1 is held as
    // 0xFFFF, so a user of the value must convert by its type. Char and Decimal move the cursor
    // but leave bits at 0.
    Primitive readPrimitive(PrimitiveType type) {
        Primitive p;
        p.type = type;
        switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            p.bits = in_.u8();
            break;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            p.bits = in_.u16();
            break;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            p.bits = in_.u32();
            break;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            p.bits = in_.u64();
            break;
        case PrimitiveType::Char:
            in_.utf8Char();
            break;
        case PrimitiveType::Decimal:
            in_.lengthPrefixedString();
            break;
        case PrimitiveType::Null:
        case PrimitiveType::String:
            throw ReadError(ReadFailure::BadValue, "no primitive value of type " +
                                                       std::to_string(static_cast<int>(type)) +
                                                       at(in_.position()));
        }
        return p;
    }

    // One value record of a member or an array cell. Null runs are only allowed where `nullRun` is given;
    // it then receives the count of the run.
    Value readValue(int depth, std::optional<std::int64_t>* nullRun) {
        // Bounds the recursion through readObjectRecord(), readClass() and readArray(). Top-level
        // objects have depth 0 and their members 1. The test comes before the record is looked at,
        // so at depth 65 even a null is refused; typed primitive members skip this function and
        // are not affected.
        if (depth > kMaxNesting)
            throw ReadError(ReadFailure::TooDeep,
                            "objects nested deeper than " + std::to_string(kMaxNesting) + at(in_.position()));
        for (;;) {
            const std::size_t pos = in_.position();
            const RecordType t = recordType(pos);
            switch (t) {
            case RecordType::ObjectNull:
                return Value::null();
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!nullRun)
                    throw ReadError(ReadFailure::UnexpectedRecord, "a null run outside an array" + at(pos));
                // The short form has a one-byte count, the long form a signed 32-bit one, which is
                // why only the long form is tested for negative values.
                const std::int64_t count = t == RecordType::ObjectNullMultiple256 ? in_.u8() : in_.i32();
                if (t == RecordType::ObjectNullMultiple && count <= 0) {
                    throw ReadError(ReadFailure::BadLength, "null run of " + std::to_string(count) + at(pos));
                }
                *nullRun = count;
                // The same value as for a single null, so an array must look at nullRun first to
                // know how many cells were covered.
                return Value::null();
            }
            case RecordType::MemberReference:
                return Value::reference(in_.i32());
            case RecordType::MemberPrimitiveTyped:
                return Value::of(readPrimitive(primitiveType(false)));
            // A library record is no value. Looping instead of recursing lets several of them
            // precede one value without using up nesting depth.
            case RecordType::BinaryLibrary:
                readLibrary();
                continue; // the value itself follows
            default:
                // The nested object is stored in the graph by this call, and only its id comes
                // back for the holder.
                if (isObjectRecord(t)) return Value::reference(readObjectRecord(t, pos, depth));
                throw ReadError(ReadFailure::UnexpectedRecord, "record type " +
                                                                   std::to_string(static_cast<int>(t)) +
                                                                   " as a value" + at(pos));
            }
        }
    }

    // Expects the type byte to be consumed already; pos is where that byte stood and serves only
    // for error messages.
    std::int32_t readObjectRecord(RecordType t, std::size_t pos, int depth) {
        switch (t) {
        case RecordType::BinaryObjectString: {
            Object o;
            o.kind = Object::Kind::String;
            o.record = t;
            o.id = in_.i32();
            o.text = in_.lengthPrefixedString();
            return add(std::move(o), pos);
        }
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return readArray(t, pos, depth);
        default:
            return readClass(t, pos, depth);
        }
    }

    // Reads a class object in two steps: its metadata, either looked up by id or read in full, and
    // then one value per member name in the same order. On return, members and memberNames have
    // equal length.
    std::int32_t readClass(RecordType t, std::size_t pos, int depth) {
        Object o;
        o.kind = Object::Kind::Class;
        o.record = t;
        o.id = in_.i32();
        if (t == RecordType::ClassWithId) {
            const std::int32_t metadataId = in_.i32();
            auto it = metas_.find(metadataId);
            if (it == metas_.end()) {
                throw ReadError(ReadFailure::UnknownMetadata,
                                "metadata id " + std::to_string(metadataId) + at(pos));
            }
            // Shares the metadata of the earlier object. This object's own id is not entered in
            // metas_, so a later ClassWithId must name the object whose record carried the
            // metadata, not this one.
            o.meta = it->second;
        } else {
            auto meta = std::make_shared<ClassMeta>();
            meta->name = in_.lengthPrefixedString();
            const std::int32_t count = in_.i32();
            if (count < 0)
                throw ReadError(ReadFailure::BadLength, "member count " + std::to_string(count) + at(pos));
            // Grows with names actually read, never by the claimed count.
            for (std::int32_t i = 0; i < count; ++i) meta->memberNames.push_back(in_.lengthPrefixedString());
            const bool withTypes =
                t == RecordType::ClassWithMembersAndTypes || t == RecordType::SystemClassWithMembersAndTypes;
            if (withTypes) {
                std::vector<TypeInfo> types;
                // All the type bytes come first and the additional infos after them, so two passes
                // are needed; reading each info right after its type would misread the stream.
                for (std::int32_t i = 0; i < count; ++i) types.push_back(TypeInfo{binaryType(), {}, {}, {}});
                for (auto& type : types) additionalInfo(type);
                meta->memberTypes = std::move(types);
            }
            if (t == RecordType::ClassWithMembers || t == RecordType::ClassWithMembersAndTypes) {
                meta->libraryId = libraryRef(pos);
            }
            // Tested before emplace(), which would keep the old metadata without a word. An id
            // already used by a string or an array is caught later, in add().
            if (metas_.count(o.id))
                throw ReadError(ReadFailure::DuplicateId,
                                "object id " + std::to_string(o.id) + " twice" + at(pos));
            charge(metaCharge(*meta) + kNodeOverhead, pos);
            // Registered before the members are read, so that an object nested in this one can
            // already reuse its class by ClassWithId, as a chain of nested nodes of one class
            // does.
            metas_.emplace(o.id, meta);
            o.meta = std::move(meta);
        }
        const ClassMeta& meta = *o.meta;
        for (std::size_t i = 0; i < meta.memberNames.size(); ++i) {
            // Members declared primitive stand in the stream as bare values with no record type
            // byte. All others, and every member when types are absent, are full records; their
            // kind is not compared with the declared type here.
            if (meta.memberTypes && (*meta.memberTypes)[i].binary == BinaryType::Primitive) {
                o.members.push_back(Value::of(readPrimitive((*meta.memberTypes)[i].primitive)));
            } else {
                o.members.push_back(readValue(depth + 1, nullptr));
            }
        }
        // Added only after its members, so nested objects enter the map, and are charged, before
        // their holder.
        return add(std::move(o), pos);
    }

    // Reads the shape, then the cells. Only BinaryArray carries a kind, rank and full item type;
    // the other three records have one dimension starting at 0 and an item type mostly implied by
    // the record.
    std::int32_t readArray(RecordType t, std::size_t pos, int depth) {
        Object o;
        o.kind = Object::Kind::Array;
        o.record = t;
        o.id = in_.i32();
        o.array = std::make_unique<ArrayPart>();
        ArrayPart& a = *o.array;
        if (t == RecordType::BinaryArray) {
            const std::uint8_t kind = in_.u8();
            if (kind > 5)
                throw ReadError(ReadFailure::BadValue, "array kind " + std::to_string(kind) + at(pos));
            a.arrayType = static_cast<BinaryArrayType>(kind);
            const std::int32_t rank = in_.i32();
            if (rank < 1)
                throw ReadError(ReadFailure::BadLength, "array rank " + std::to_string(rank) + at(pos));
            std::int64_t cells = 1;
            // Lengths 3 and 4 give 12 cells. A later zero still brings a capped product back to 0,
            // so the limit is tested only after the last dimension.
            for (std::int32_t i = 0; i < rank; ++i) {
                const std::int32_t length = in_.i32();
                if (length < 0)
                    throw ReadError(ReadFailure::BadLength,
                                    "array length " + std::to_string(length) + at(pos));
                a.lengths.push_back(length);
                // Capped just past the largest allowed count, so the product never overflows.
                cells = std::min<std::int64_t>(cells * length, kTooManyCells);
            }
            if (cells >= kTooManyCells) {
                throw ReadError(ReadFailure::BadLength, "array of more than 2^31 cells" + at(pos));
            }
            if (a.arrayType == BinaryArrayType::SingleOffset ||
                a.arrayType == BinaryArrayType::JaggedOffset ||
                a.arrayType == BinaryArrayType::RectangularOffset) {
                // Lower bounds are in the stream only for the offset kinds; the others get zeros,
                // so both vectors always have one entry per dimension.
                for (std::int32_t i = 0; i < rank; ++i) a.lowerBounds.push_back(in_.i32());
            } else {
                a.lowerBounds.assign(a.lengths.size(), 0);
            }
            a.itemType.binary = binaryType();
            additionalInfo(a.itemType);
            a.cellCount = cells;
        } else {
            const std::int32_t length = in_.i32();
            if (length < 0)
                throw ReadError(ReadFailure::BadLength, "array length " + std::to_string(length) + at(pos));
            a.lengths = {length};
            a.lowerBounds = {0};
            a.cellCount = length;
            if (t == RecordType::ArraySinglePrimitive) {
                a.itemType.binary = BinaryType::Primitive;
                a.itemType.primitive = primitiveType(false);
            } else {
                a.itemType.binary =
                    t == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        if (a.itemType.binary == BinaryType::Primitive) {
            // Primitive cells follow one another without record bytes. Each takes at least one
            // byte, so an exaggerated count ends in Truncated instead of a long loop.
            for (std::int64_t i = 0; i < a.cellCount; ++i) readPrimitive(a.itemType.primitive);
        } else {
            // i is the flat index of the next cell. With five cells, a reference, a null run of 3
            // and a reference are stored as indices 0 and 4.
            std::int64_t i = 0;
            while (i < a.cellCount) {
                std::optional<std::int64_t> run;
                const std::size_t cellPos = in_.position();
                Value v = readValue(depth + 1, &run);
                if (run) {
                    // Measured against the cells left, so i can never pass cellCount.
                    if (*run > a.cellCount - i) {
                        throw ReadError(ReadFailure::BadLength, "null run of " + std::to_string(*run) +
                                                                    " past the array's end" + at(cellPos));
                    }
                    i += *run;
                    continue;
                }
                // A single null is not stored, but i still advances so that later cells keep their
                // true index.
                if (v.kind != Value::Kind::Null) a.cells.emplace_back(i, std::move(v));
                ++i;
            }
        }
        return add(std::move(o), pos);
    }

    // Counts what an object holds once it is kept; the whole graph stays within the budget.
    void charge(std::size_t bytes, std::size_t pos) {
        // The total only grows, and reaching the budget exactly is still allowed.
        charged_ += bytes;
        if (charged_ > budget_) {
            throw ReadError(ReadFailure::TooLarge, "the records take more than " + std::to_string(budget_) +
                                                       " bytes of memory for a stream of " +
                                                       std::to_string(in_.position()) + "+ bytes" + at(pos));
        }
    }

    // A capacity of up to 15 is taken to fit inside the string object, which sizeof already
    // counts; a capacity of 31 costs 32. Capacity is used, not length, because it is what was
    // allocated.
    static std::size_t textCharge(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }

    // Charged once, when the metadata is first read; objects that share it later add nothing for
    // it.
    static std::size_t metaCharge(const ClassMeta& meta) {
        std::size_t n = sizeof(ClassMeta) + 32 + textCharge(meta.name) +
                        meta.memberNames.capacity() * sizeof(std::string);
        for (const auto& name : meta.memberNames) n += textCharge(name);
        if (meta.memberTypes) {
            n += meta.memberTypes->capacity() * sizeof(TypeInfo);
            for (const auto& t : *meta.memberTypes) n += textCharge(t.className);
        }
        return n;
    }

    static std::size_t arrayCharge(const ArrayPart& a) {
        return sizeof(ArrayPart) + (a.lengths.capacity() + a.lowerBounds.capacity()) * sizeof(std::int32_t) +
               textCharge(a.itemType.className) + a.cells.capacity() * sizeof(a.cells[0]);
    }

    // The last step for every object: charge it, then move it into the map.
    std::int32_t add(Object o, std::size_t pos) {
        charge(sizeof(Object) + kNodeOverhead + textCharge(o.text) + o.members.capacity() * sizeof(Value) +
                   (o.array ? arrayCharge(*o.array) : 0),
               pos);
        // Copied out first, because o is moved from on the next line and the error text and the
        // result still need the id.
        const std::int32_t id = o.id;
        if (!g_.objects.emplace(id, std::move(o)).second) {
            throw ReadError(ReadFailure::DuplicateId, "object id " + std::to_string(id) + " twice" + at(pos));
        }
        return id;
    }

    // Tests only that each target exists. Cycles pass, and so does a target of any kind, so code
    // that walks the graph must deal with both.
    void checkReferences() const {
        auto check = [this](const Value& v, const Object& holder) {
            if (v.kind == Value::Kind::Reference && !g_.find(v.ref)) {
                throw ReadError(ReadFailure::DanglingReference, "object " + std::to_string(holder.id) +
                                                                    " refers to missing object " +
                                                                    std::to_string(v.ref));
            }
        };
        for (const auto& [id, o] : g_.objects) {
            for (const auto& v : o.members) check(v, o);
            if (o.array)
                for (const auto& [index, v] : o.array->cells) check(v, o);
        }
        if (!g_.find(g_.rootId)) {
            throw ReadError(ReadFailure::DanglingReference,
                            "root object " + std::to_string(g_.rootId) + " is missing");
        }
    }

    ByteReader in_;
    std::size_t budget_;
    std::size_t charged_ = 0;
    // Filled while parsing and moved out by run(), so it is incomplete until the end record and
    // the reference check are behind it.
    Graph g_;
    // Class metadata by the id of the object whose record carried it (what ClassWithId names).
    std::map<std::int32_t, std::shared_ptr<const ClassMeta>> metas_;
};

} // namespace

Graph readGraph(std::string_view bytes) {
    Parser parser(bytes);
    // Reset before parsing, so after a read that throws the figure is 0 and not that of an earlier
    // stream.
    lastCharge = 0;
    Graph g = parser.run();
    lastCharge = parser.charged();
    return g;
}

std::size_t lastGraphCharge() {
    return lastCharge;
}

} // namespace nrbf
