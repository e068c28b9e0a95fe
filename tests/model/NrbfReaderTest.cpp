// The reader on hand-built streams: record kinds our writer never emits, and bad files of every kind.
#include "NrbfBytes.h"

#include "state/SettingsEditor.h"
#include "state/nrbf/GraphReader.h"
#include "state/nrbf/ReadError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nrbf_test;
using GameSettings::FormattedSetting;
using GameSettings::SettingsEditor;
using nrbf::BinaryArrayType;
using nrbf::ReadError;
using nrbf::ReadFailure;

// The fixture below writes its root values in exactly this order, since a value is matched to its
// member by position alone.
const std::vector<std::string> kRootMembers = {"SelectedDualLevelNumber",
                                               "SelectedDualLevelFile",
                                               "SelectedSingleLevelNumber",
                                               "SelectedSingleLevelFile",
                                               "gui_switcher2",
                                               "gui_switcher1",
                                               "levels",
                                               "soundEnabled"};
const std::vector<std::string> kEntryMembers = {"solved", "solveTime", "levelName", "fileName", "size"};

// The same members as kEntryMembers in the same order, but with types, so that the boolean and the
// two floats are written bare.
std::vector<std::pair<std::string, TypeInfo>> entryTypes() {
    return {{"solved", prim(PrimitiveType::Boolean)},
            {"solveTime", prim(PrimitiveType::Single)},
            {"levelName", str()},
            {"fileName", str()},
            {"size", prim(PrimitiveType::Single)}};
}

// The two lists are declared with different kinds of type, one as a system class and one as a
// class of library lib, so both forms of type detail are read.
std::vector<std::pair<std::string, TypeInfo>> catalogueTypes(int lib) {
    return {
        {"DualLevels", sysClass("System.Collections.Generic.List`1[[levels.DualLevel, Other]]")},
        {"SingleLevels", userClass("System.Collections.Generic.List`1[[levels.SingleLevel, Other]]", lib)},
        {"currentName", str()},
        {"currentLayers", prim(PrimitiveType::Int32)},
        {"currentWidth", prim(PrimitiveType::Int32)},
        {"currentHeight", prim(PrimitiveType::Int32)},
        {"currentSize", prim(PrimitiveType::Single)}};
}

// A graph as another writer might lay it out: class records without types, null runs of both sizes,
// a general BinaryArray, objects nested inline, forward and backward references, other library ids.
std::string foreignFixture() {
    Bytes b;
    b.header(1).library(7, "Other.Assembly, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Without member types each value must be a record of its own, hence typedI32 and typedBool.
    // The reference to 20 points to an object that comes later in the stream.
    b.untypedClass(1, "GameSettings.FormattedSetting", kRootMembers, 7)
        .typedI32(1)
        .string(10, "d2")
        .typedI32(0)
        .null()
        .typedBool(true)
        .typedBool(false)
        .ref(20) // forward
        .typedBool(false);
    // A library may be declared in the middle of the stream, as long as it precedes the first
    // class that names it.
    b.library(9, "Levels, Version=3.0.0.0");
    // Resolves the root's reference to 20. Its members are typed, but the two lists and the name
    // are still records, and only the last four values are bare.
    b.typedClass(20, "levels.MahjongLevels", catalogueTypes(9), 9);
    // DualLevels: a list nested inline, without member types, items in a BinaryArray.
    b.untypedClass(21, "System.Collections.Generic.List`1[[levels.DualLevel, Other]]",
                   {"_items", "_size", "_version"}, std::nullopt);
    // The array sits inside list 21 as its _items value, and the objects and nulls that follow
    // fill its 300 cells before the list goes on.
    b.binaryArray(22, BinaryArrayType::Single, {300}, {}, userClass("levels.DualLevel", 9));
    // Cell 0, written in place. Its class record also supplies the member names for object 30
    // further down.
    b.untypedClass(23, "levels.DualLevel", kEntryMembers, 9)
        .typedBool(true)
        .typedSingle(0.0f)
        .string(25, "Gate")
        .string(26, "d1")
        .typedSingle(1.5f);
    b.ref(30).nulls256(200).nulls(98); // 1 + 1 + 200 + 98 = 300 cells
    // The array is full, so these are the two members list 21 still lacks, _size and _version.
    // With a _size of 2 the 298 nulls lie beyond the used part.
    b.typedI32(2).typedI32(17);
    b.ref(40);               // SingleLevels, forward
    b.string(24, "Pyramid"); // currentName
    b.i32(3).i32(0).i32(0).single(1.98f - 0.062f);
    // Takes its members from object 23, which had no types, so the values are records again and
    // not bare.
    b.classWithId(30, 23)
        .typedBool(false)
        .typedSingle(0.0f)
        .string(31, "Hill")
        .string(32, "d2")
        .typedSingle(0.75f);
    // This list does declare its types, so the count and the version are bare integers, and the
    // items come by reference to array 41.
    b.typedClass(40, "System.Collections.Generic.List`1[[levels.SingleLevel, Other]]",
                 {{"_items", objArray()},
                  {"_size", prim(PrimitiveType::Int32)},
                  {"_version", prim(PrimitiveType::Int32)}},
                 std::nullopt)
        .ref(41)
        .i32(1)
        .i32(1);
    // The one cell of this array is object 42, written in place right after it.
    b.arraySingleObject(41, 1);
    b.typedClass(42, "levels.SingleLevel", entryTypes(), 9)
        .boolean(true)
        .single(0.0f)
        .ref(24) // backward, to the catalogue's currentName
        .string(43, "s1")
        .single(2.9f);
    b.end();
    return b.bytes();
}

// Checks that the foreign layout ends up in the same settings fields as a stream of our own would,
// with references resolved in both directions.
TEST(NrbfReader, ReadsRecordKindsOurWriterNeverEmits) {
    const auto read = SettingsEditor::bytesToSettings(foreignFixture());
    ASSERT_TRUE(read) << read.message();
    const FormattedSetting& r = *read;
    EXPECT_EQ(r.choices.dual.number, 1);
    EXPECT_EQ(r.choices.dual.file, "d2");
    EXPECT_FALSE(r.choices.single.file);
    // gui_switcher2 was written true and gui_switcher1 false, and this pair reads as single-sided.
    EXPECT_TRUE(r.choices.singleSided());
    ASSERT_TRUE(r.levels && r.levels->DualLevels && r.levels->SingleLevels);
    const auto& dual = *r.levels->DualLevels;
    // Only the first two of the 300 cells count, as _size says.
    ASSERT_EQ(dual.size(), 2u);
    EXPECT_TRUE(dual[0].solved);
    EXPECT_EQ(dual[0].levelName, "Gate");
    EXPECT_EQ(dual[0].fileName, "d1");
    EXPECT_EQ(dual[0].size, 1.5f);
    EXPECT_FALSE(dual[1].solved);
    EXPECT_EQ(dual[1].levelName, "Hill");
    EXPECT_EQ(dual[1].size, 0.75f);
    const auto& single = *r.levels->SingleLevels;
    ASSERT_EQ(single.size(), 1u);
    // The entry refers back to string 24, so one string object serves both this name and
    // currentName.
    EXPECT_EQ(single[0].levelName, "Pyramid");
    EXPECT_EQ(single[0].fileName, "s1");
    EXPECT_TRUE(single[0].solved);
    EXPECT_EQ(r.levels->currentName, "Pyramid");
    EXPECT_EQ(r.levels->currentLayers, 3);
    EXPECT_EQ(r.levels->currentSize, 1.98f - 0.062f);
}

// A single run record of a few bytes fills 2^31 - 1 cells. The claimed count must be kept while no
// cell is stored for it.
TEST(NrbfReader, NullRunsTakeNoMemoryWhateverTheyClaim) {
    Bytes b;
    b.header(1).arraySingleObject(1, 0x7FFFFFFF).nulls(0x7FFFFFFF).end();
    const nrbf::Graph g = nrbf::readGraph(b.bytes());
    const nrbf::Object& a = g.objects.at(1);
    ASSERT_TRUE(a.array);
    EXPECT_EQ(a.array->cellCount, 0x7FFFFFFF);
    EXPECT_TRUE(a.array->cells.empty());
}

// Streams a few hundred kilobytes long whose records would each take far more memory than their
// bytes: the reader either keeps the graph within its budget or refuses the stream as too large.
TEST(NrbfReader, MemoryStaysInProportionToTheStream) {
    // Sets how many values each stream repeats, large enough that a reader's cost per value
    // outweighs any fixed cost.
    constexpr int kCount = 200000;
    struct Case {
        const char* name;
        std::function<std::string()> make;
    };
    const Case cases[] = {
        {"a primitive array of booleans",
         [] {
             // One byte in the stream for each element, so a full value object per element would
             // take many times the input.
             Bytes b;
             b.header(1)
                 .u8(static_cast<std::uint8_t>(nrbf::RecordType::ArraySinglePrimitive))
                 .i32(1)
                 .i32(kCount);
             b.u8(static_cast<std::uint8_t>(PrimitiveType::Boolean));
             for (int i = 0; i < kCount; ++i) b.boolean(true);
             return b.end().bytes();
         }},
        {"an object array of empty strings",
         [] {
             // Each empty string takes 6 bytes: the record type, a four-byte id and a zero length.
             Bytes b;
             b.header(1).arraySingleObject(1, kCount);
             for (int i = 0; i < kCount; ++i) b.string(2 + i, "");
             return b.end().bytes();
         }},
        {"objects of a class with many boolean members",
         [] {
             // The class is described once with 1000 members, and 200 more objects then reuse it
             // at 1009 bytes each: 9 for the record and 1000 for the booleans.
             std::vector<std::pair<std::string, TypeInfo>> members;
             for (int i = 0; i < 1000; ++i) members.push_back({"", prim(PrimitiveType::Boolean)});
             Bytes b;
             b.header(1).typedClass(1, "C", members, std::nullopt);
             for (int i = 0; i < 1000; ++i) b.boolean(false);
             b.arraySingleObject(2, kCount / 1000);
             for (int k = 0; k < kCount / 1000; ++k) {
                 b.classWithId(3 + k, 1);
                 for (int i = 0; i < 1000; ++i) b.boolean(false);
             }
             return b.end().bytes();
         }},
        {"a class with many typed members",
         [] {
             // Each member costs three bytes in all: an empty name, a type byte and a null record
             // for its value.
             std::vector<std::pair<std::string, TypeInfo>> members(kCount, {"", objArray()});
             Bytes b;
             b.header(1).typedClass(1, "C", members, std::nullopt);
             for (int i = 0; i < kCount; ++i) b.null();
             return b.end().bytes();
         }},
    };
    for (const Case& c : cases) {
        const std::string bytes = c.make();
        try {
            nrbf::readGraph(bytes);
            // The charge belongs to the latest readGraph call, so it must be compared before
            // another stream is read. The limit is a fixed allowance plus a share for each byte of
            // input.
            EXPECT_LE(nrbf::lastGraphCharge(), nrbf::kMemoryAllowance + nrbf::kMemoryPerByte * bytes.size())
                << c.name;
        } catch (const ReadError& e) {
            // Refusal is as good an outcome as staying within the limit, but only for size; any
            // other reason means the stream itself was built wrongly.
            EXPECT_EQ(e.reason(), ReadFailure::TooLarge) << c.name << ": " << e.what();
        }
    }
}

// The reader's budget never refuses what the writer makes, however many levels and however short
// their texts.
TEST(NrbfReader, TheLargestCataloguesTheWriterMakesReadBack) {
    FormattedSetting record;
    record.levels = std::make_shared<levels::MahjongLevels>();
    record.levels->DualLevels.emplace();
    record.levels->SingleLevels.emplace();
    for (int i = 0; i < 20000; ++i) {
        // Texts are empty or one letter long, which gives the fewest bytes for each entry and so
        // the tightest budget. Even indexes are solved, which is why entry 19998 is checked as
        // true.
        record.levels->DualLevels->push_back({i % 2 == 0, 0.0f, "", "d", 1.0f});
        record.levels->SingleLevels->push_back({false, 0.0f, "", "", 0.5f});
    }
    const std::string bytes = SettingsEditor::settingsToBytes(record);
    const auto read = SettingsEditor::bytesToSettings(bytes);
    ASSERT_TRUE(read) << read.message();
    const FormattedSetting& back = *read;
    EXPECT_EQ(back.levels->DualLevels->size(), 20000u);
    EXPECT_TRUE(back.levels->DualLevels->at(19998).solved);
    // Stricter than the reader's own limit: half the share per byte, with the fixed allowance left
    // out.
    EXPECT_LT(nrbf::lastGraphCharge(), nrbf::kMemoryPerByte * bytes.size() / 2) << "with room to spare";
}

// A small valid settings graph; each bad case changes one thing in it.
struct Shape {
    std::string rootClass = "GameSettings.FormattedSetting";
    std::vector<std::pair<std::string, TypeInfo>> rootMembers = {
        {"SelectedDualLevelNumber", prim(PrimitiveType::Int32)},
        {"SelectedDualLevelFile", str()},
        {"SelectedSingleLevelNumber", prim(PrimitiveType::Int32)},
        {"SelectedSingleLevelFile", str()},
        {"gui_switcher2", prim(PrimitiveType::Boolean)},
        {"gui_switcher1", prim(PrimitiveType::Boolean)},
        {"levels", userClass("levels.MahjongLevels", 2)},
        {"soundEnabled", prim(PrimitiveType::Boolean)}};
    // The defaults form a valid graph: catalogue 3 points to lists 4 and 5, which point to item
    // arrays 6 and 7, and array 6 points to entry 8. Changing one number breaks one link or count.
    int dualListRef = 4;
    int dualSize = 1;
    int dualItemsLength = 1;
    // Used by the root's class record alone; the other classes keep library 2.
    int libraryRef = 2;
    int metadataRef = 0; // when set, the single-sided entry reuses this metadata with ClassWithId
};

std::string settingsGraph(const Shape& s) {
    Bytes b;
    b.header(1).library(2, "Tessora");
    b.typedClass(1, s.rootClass, s.rootMembers, s.libraryRef);
    // Each value follows its declared type, so a member that is retyped or removed still leaves a
    // stream that can be parsed. The fault then shows only when the graph is turned into settings.
    for (const auto& [name, type] : s.rootMembers) {
        if (name == "levels")
            b.ref(3);
        else if (type.binary == BinaryType::String)
            b.null();
        else if (type.primitive == PrimitiveType::Int32)
            b.i32(0);
        else
            b.boolean(false);
    }
    b.typedClass(3, "levels.MahjongLevels", catalogueTypes(2), 2)
        .ref(s.dualListRef)
        .ref(5)
        .null()
        .i32(1)
        .i32(0)
        .i32(0)
        .single(1.0f);
    const std::vector<std::pair<std::string, TypeInfo>> listMembers = {
        {"_items", objArray()},
        {"_size", prim(PrimitiveType::Int32)},
        {"_version", prim(PrimitiveType::Int32)}};
    b.typedClass(4, "System.Collections.Generic.List`1[[levels.DualLevel, Tessora]]", listMembers,
                 std::nullopt)
        .ref(6)
        .i32(s.dualSize)
        .i32(0);
    b.typedClass(5, "System.Collections.Generic.List`1[[levels.SingleLevel, Tessora]]", listMembers,
                 std::nullopt)
        .ref(7)
        .i32(s.metadataRef ? 1 : 0)
        .i32(0);
    // Cell 0 refers to entry 8, which comes later, and the remaining cells are nulls. A length of
    // 4 gives one reference and a run of 3.
    b.arraySingleObject(6, s.dualItemsLength).ref(8);
    if (s.dualItemsLength > 1) b.nulls(s.dualItemsLength - 1);
    b.typedClass(8, "levels.DualLevel", entryTypes(), 2)
        .boolean(true)
        .single(0)
        .string(13, "A")
        .string(14, "d1")
        .single(2);
    // Without metadataRef the array has no cells, so nothing may follow it. With it, object 9 is
    // the single cell and must come directly after.
    b.arraySingleObject(7, s.metadataRef ? 1 : 0);
    if (s.metadataRef)
        b.classWithId(9, s.metadataRef).boolean(false).single(0).string(11, "x").string(12, "s1").single(1);
    b.end();
    return b.bytes();
}

// Proves the unchanged shape readable; without that, a bad case could fail for some reason other
// than its one change.
TEST(NrbfReader, SmallGraphIsValid) {
    const auto read = SettingsEditor::bytesToSettings(settingsGraph({}));
    ASSERT_TRUE(read) << read.message();
    const FormattedSetting& r = *read;
    ASSERT_TRUE(r.levels && r.levels->DualLevels);
    ASSERT_EQ(r.levels->DualLevels->size(), 1u);
    EXPECT_EQ(r.levels->DualLevels->at(0).fileName, "d1");
}

struct BadCase {
    const char* name;
    // A function, so that each stream is built only when its case runs.
    std::function<std::string()> bytes;
    ReadFailure reason;
};

// The value changes along with the type, so an integer member gets four bytes where a boolean had
// one and the records behind it stay aligned.
std::string withRootMember(const std::string& member, TypeInfo type) {
    Shape s;
    for (auto& m : s.rootMembers) {
        if (m.first == member) m.second = type;
    }
    return settingsGraph(s);
}

// Removes the name, the type and the value together, so that only the absence of the member is
// left to object to.
std::string withoutRootMember(const std::string& member) {
    Shape s;
    std::erase_if(s.rootMembers, [&](const auto& m) { return m.first == member; });
    return settingsGraph(s);
}

// Array 1 holds array 2 and so on, each as the only cell of the one before, and the innermost
// holds a null.
std::string nested(int depth) {
    Bytes b;
    b.header(1);
    for (int i = 0; i < depth; ++i) b.arraySingleObject(i + 1, 1);
    b.null();
    b.end();
    return b.bytes();
}

// Some pairs differ by one detail. A length of FF FF FF FF 07 is 2^31 - 1, a legal value with no
// text behind it, so the stream is truncated; ending in 7F it exceeds 31 bits and is a bad length.
// A member count of 2^31 - 1 likewise ends as truncated, so the reader must not allocate for it
// first, while -1 is refused as a length.
const BadCase kBadCases[] = {
    {"empty file", [] { return std::string(); }, ReadFailure::Truncated},
    {"no header", [] { return settingsGraph({}).substr(1); }, ReadFailure::BadHeader},
    {"other version", [] { return Bytes().header(1, 2, 0).end().bytes(); }, ReadFailure::BadHeader},
    {"unknown record type",
     [] {
         // Overwrites the closing record's byte with an undefined type and adds a new closing
         // byte, so the stream is not also cut short.
         auto s = settingsGraph({});
         s.back() = 0x30;
         return s + "\x0b";
     },
     ReadFailure::UnknownRecord},
    {"null at top level", [] { return Bytes().header(1).null().end().bytes(); },
     ReadFailure::UnexpectedRecord},
    {"second header", [] { return Bytes().header(1).header(1).end().bytes(); },
     ReadFailure::UnexpectedRecord},
    {"null run as a member",
     [] { return Bytes().header(1).untypedClass(1, "X", {"a"}, std::nullopt).nulls256(1).end().bytes(); },
     ReadFailure::UnexpectedRecord},
    {"method call record", [] { return Bytes().header(1).u8(21).end().bytes(); },
     ReadFailure::UnexpectedRecord},
    {"huge string length", [] { return Bytes().header(1).u8(12).i32(1).raw("\xff\xff\xff\xff\x07").bytes(); },
     ReadFailure::Truncated},
    {"string length past 31 bits",
     [] { return Bytes().header(1).u8(12).i32(1).raw("\xff\xff\xff\xff\x7f").bytes(); },
     ReadFailure::BadLength},
    {"huge member count", [] { return Bytes().header(1).u8(2).i32(1).raw("\x01X").i32(0x7FFFFFFF).bytes(); },
     ReadFailure::Truncated},
    {"negative member count", [] { return Bytes().header(1).u8(2).i32(1).raw("\x01X").i32(-1).bytes(); },
     ReadFailure::BadLength},
    {"negative array length", [] { return Bytes().header(1).arraySingleObject(1, -5).end().bytes(); },
     ReadFailure::BadLength},
    {"array of more than 2^31 cells",
     [] {
         // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits and pass for an empty array.
         return Bytes()
             .header(1)
             .binaryArray(1, BinaryArrayType::Rectangular, {65536, 65536}, {}, objArray())
             .end()
             .bytes();
     },
     ReadFailure::BadLength},
    {"dimensions whose product overflows 64 bits",
     [] {
         // Two of these lengths multiply to just under 2^62, and the third takes the product past
         // 64 bits, so the limit has to be applied while multiplying.
         return Bytes()
             .header(1)
             .binaryArray(1, BinaryArrayType::Rectangular, {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, {},
                          objArray())
             .end()
             .bytes();
     },
     ReadFailure::BadLength},
    {"null run past the array end",
     [] { return Bytes().header(1).arraySingleObject(1, 3).nulls(4).end().bytes(); }, ReadFailure::BadLength},
    {"bad primitive type",
     [] { return withRootMember("gui_switcher1", prim(static_cast<PrimitiveType>(4))); },
     ReadFailure::BadValue},
    {"bad string", [] { return Bytes().header(1).string(1, "\xc3\x28").end().bytes(); },
     ReadFailure::BadString},
    {"duplicate object id", [] { return Bytes().header(1).string(1, "a").string(1, "b").end().bytes(); },
     ReadFailure::DuplicateId},
    {"unknown library",
     [] {
         // No library record declares 99.
         Shape s;
         s.libraryRef = 99;
         return settingsGraph(s);
     },
     ReadFailure::UnknownLibrary},
    {"unknown metadata",
     [] {
         // Object 9 asks for the members of object 99, which no class record defines.
         Shape s;
         s.metadataRef = 99;
         return settingsGraph(s);
     },
     ReadFailure::UnknownMetadata},
    {"nesting too deep", [] { return nested(200); }, ReadFailure::TooDeep},
    {"trailing bytes", [] { return settingsGraph({}) + "x"; }, ReadFailure::TrailingBytes},
    {"root missing", [] { return Bytes().header(5).string(1, "a").end().bytes(); },
     ReadFailure::DanglingReference},
    {"reference to nothing",
     [] {
         Shape s;
         s.dualListRef = 77;
         return settingsGraph(s);
     },
     ReadFailure::DanglingReference},
    {"catalogue contains itself",
     [] {
         // DualLevels points back to the catalogue that holds it. The loop has to be reported as
         // such, ahead of any complaint that 3 is not a list.
         Shape s;
         s.dualListRef = 3;
         return settingsGraph(s);
     },
     ReadFailure::ReferenceCycle},
    {"root of another class",
     [] {
         Shape s;
         s.rootClass = "Other.Thing";
         return settingsGraph(s);
     },
     ReadFailure::WrongClass},
    {"list of the other entry class",
     [] {
         // Both members now point to list 5. It is well formed and empty, so only the class name
         // of the list can give the mismatch away.
         Shape s;
         s.dualListRef = 5;
         return settingsGraph(s);
     },
     ReadFailure::WrongClass},
    {"entry of the wrong class",
     [] {
         // Object 9 copies the metadata of entry 8 and so becomes a double-sided entry in the
         // single-sided list. The members are the same, and only the class name differs.
         Shape s;
         s.metadataRef = 8;
         return settingsGraph(s);
     },
     ReadFailure::WrongClass},
    {"missing member", [] { return withoutRootMember("soundEnabled"); }, ReadFailure::MissingMember},
    {"duplicate member",
     [] {
         // The second copy gets a value too, so the stream still parses and the repeated name is
         // the only fault.
         Shape s;
         s.rootMembers.push_back({"gui_switcher1", prim(PrimitiveType::Boolean)});
         return settingsGraph(s);
     },
     ReadFailure::DuplicateMember},
    {"boolean member as integer", [] { return withRootMember("gui_switcher1", prim(PrimitiveType::Int32)); },
     ReadFailure::MemberType},
    {"text member as integer",
     [] { return withRootMember("SelectedDualLevelFile", prim(PrimitiveType::Int32)); },
     ReadFailure::MemberType},
    {"count past the item array",
     [] {
         // The count says 2 while array 6 has one cell.
         Shape s;
         s.dualSize = 2;
         return settingsGraph(s);
     },
     ReadFailure::BadList},
    {"negative count",
     [] {
         Shape s;
         s.dualSize = -1;
         return settingsGraph(s);
     },
     ReadFailure::BadList},
    {"null entry inside the count",
     [] {
         // Array 6 holds entry 8 and three nulls. With a count of 2, the null at index 1 counts as
         // an entry, unlike the nulls past the count in the foreign fixture, which are ignored.
         Shape s;
         s.dualSize = 2;
         s.dualItemsLength = 4;
         return settingsGraph(s);
     },
     ReadFailure::BadList},
};

TEST(NrbfReader, RejectsEachKindOfBadFileWithItsReason) {
    for (const auto& c : kBadCases) {
        const auto read = SettingsEditor::bytesToSettings(c.bytes());
        // ADD_FAILURE does not stop the loop, so one stream that is wrongly accepted does not hide
        // the cases after it.
        if (read) {
            ADD_FAILURE() << c.name << ": read without error";
        } else {
            EXPECT_EQ(read.reason(), c.reason) << c.name << ": " << read.message();
        }
    }
}

// Cuts the foreign fixture at each length from 0 to one byte short of whole. Even the last cut,
// which lacks only the end record, must count as truncated, and no cut may be taken for another
// kind of fault such as a dangling reference.
TEST(NrbfReader, EveryCutOfAValidFileIsTruncated) {
    const std::string whole = foreignFixture();
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const auto read = SettingsEditor::bytesToSettings(whole.substr(0, n));
        if (read) {
            ADD_FAILURE() << "prefix of " << n << " bytes read without error";
        } else {
            EXPECT_EQ(read.reason(), ReadFailure::Truncated) << n << ": " << read.message();
        }
    }
}

} // namespace
