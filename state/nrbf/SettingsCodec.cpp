/*
 * Turns a settings record into bytes and back. Encoding checks the record first, then writes the
 * header, the library, the root and the catalogue with its lists, taking object ids from one
 * counter that must move in step with the references written. Decoding lets readGraph parse the
 * bytes into objects found by id, then walks from the root, looking members up by name and
 * following references. The two directions share the class names above all: a name changed on one
 * side alone makes decoding fail.
 */
#include "state/nrbf/SettingsCodec.h"

#include "state/nrbf/GraphReader.h"
#include "state/nrbf/ReadError.h"
#include "state/nrbf/RecordWriter.h"

#include "base/Utf8.h"

#include <bit>
#include <cmath>
#include <set>
#include <stdexcept>

namespace nrbf {
namespace {

// The class names are stored data: the encoder writes them and the mapper compares them exactly,
// so streams written before a change to one of them would be refused as WrongClass.
constexpr std::string_view kRootClass = "GameSettings.FormattedSetting";
constexpr std::string_view kCatalogueClass = "levels.MahjongLevels";
constexpr std::string_view kDualClass = "levels.DualLevel";
constexpr std::string_view kSingleClass = "levels.SingleLevel";
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
// Ids 1 and 2 are taken by the root and the library, so the counter starts behind them and can
// hand out neither again.
constexpr std::int32_t kFirstObjectId = 3;
constexpr std::size_t kMinListCapacity = 4;

// For levels.DualLevel this gives the prefix, the entry class, a comma, the library name and two
// closing brackets. The comma right after the entry class is one of the two endings isListOf
// accepts.
std::string listClass(std::string_view entryClass) {
    return std::string(kListPrefix) + std::string(entryClass) + ", " + std::string(kLibraryName) + "]]";
}

TypeInfo primitive(PrimitiveType t) {
    return {BinaryType::Primitive, t, {}, {}};
}
TypeInfo text() {
    return {BinaryType::String, PrimitiveType::Null, {}, {}};
}
TypeInfo objectArray() {
    return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}};
}
TypeInfo systemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
}
TypeInfo userClass(std::string_view name) {
    return {BinaryType::Class, PrimitiveType::Null, std::string(name), kLibraryId};
}

// What the reader needs of every value, checked before a byte is written.
void checkText(const std::optional<std::string>& text, const std::string& what) {
    // An absent text passes, since it is written as a null record.
    if (text && !base::isValidUtf8(*text)) throw std::invalid_argument(what + " is not UTF-8");
}

void checkSize(float size, const std::string& what) {
    if (!std::isfinite(size)) throw std::invalid_argument(what + " is not a finite number");
}

template <class Entry>
void checkEntries(const std::optional<std::vector<Entry>>& list, const std::string& what) {
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Entry& e = (*list)[i];
        // The index goes into the message, so a bad size in the fourth entry is reported as
        // DualLevels[3].size.
        const std::string name = what + "[" + std::to_string(i) + "]";
        checkText(e.levelName, name + ".levelName");
        checkText(e.fileName, name + ".fileName");
        checkSize(e.size, name + ".size");
    }
}

void checkWritable(const GameSettings::FormattedSetting& r) {
    checkText(r.choices.dual.file, "SelectedDualLevelFile");
    checkText(r.choices.single.file, "SelectedSingleLevelFile");
    if (!r.levels) return;
    checkText(r.levels->currentName, "levels.currentName");
    checkSize(r.levels->currentSize, "levels.currentSize");
    checkEntries(r.levels->DualLevels, "DualLevels");
    checkEntries(r.levels->SingleLevels, "SingleLevels");
}

// ------------------------------------------------------------------------------------------------
// Writing: the root first, then every referenced object at top level in the order it was referenced.

class Encoder {
public:
    std::string run(const GameSettings::FormattedSetting& r) {
        // Comes before the first write, so a refused record throws with no output begun.
        checkWritable(r);
        w_.header(kRootId);
        w_.library(kLibraryId, kLibraryName);
        // The values below carry neither name nor type in the stream, so their order must match
        // this list exactly. Swapping the two booleans, for example, would still decode, but with
        // mode and skin exchanged.
        w_.classRecord(kRootId, std::string(kRootClass), kLibraryId,
                       {{"SelectedDualLevelNumber", primitive(PrimitiveType::Int32)},
                        {"SelectedDualLevelFile", text()},
                        {"SelectedSingleLevelNumber", primitive(PrimitiveType::Int32)},
                        {"SelectedSingleLevelFile", text()},
                        {"gui_switcher2", primitive(PrimitiveType::Boolean)},
                        {"gui_switcher1", primitive(PrimitiveType::Boolean)},
                        {"levels", userClass(kCatalogueClass)},
                        {"soundEnabled", primitive(PrimitiveType::Boolean)}});
        w_.int32(r.choices.dual.number);
        w_.optionalString(next_, r.choices.dual.file);
        w_.int32(r.choices.single.number);
        w_.optionalString(next_, r.choices.single.file);
        w_.boolean(storedModeFlag(r.choices.mode));
        w_.boolean(storedSkinFlag(r.choices.skin));
        std::int32_t catalogueId = 0;
        if (r.levels) {
            // The id is taken when the reference is written, before the object exists. With both
            // file names present they use 3 and 4, and the catalogue gets 5; with neither, it gets
            // 3.
            catalogueId = next_++;
            w_.reference(catalogueId);
        } else {
            w_.null();
        }
        w_.boolean(false); // soundEnabled
        // The catalogue can only start once the root's last value is out, because the reader takes
        // whatever follows a class record as that object's members.
        if (r.levels) catalogue(catalogueId, *r.levels);
        w_.end();
        return w_.take();
    }

private:
    // Writes the catalogue's own values first, then both list objects, then both item arrays with
    // their entries. If the catalogue is 5 and everything is present, the lists are 6 and 7,
    // currentName is 8 and the item arrays are 9 and 10. An absent list is a null and uses no id;
    // the 0 standing in for its id is never written.
    void catalogue(std::int32_t id, const levels::MahjongLevels& c) {
        const std::string dualList = listClass(kDualClass);
        const std::string singleList = listClass(kSingleClass);
        w_.classRecord(id, std::string(kCatalogueClass), kLibraryId,
                       {{"DualLevels", systemClass(dualList)},
                        {"SingleLevels", systemClass(singleList)},
                        {"currentName", text()},
                        {"currentLayers", primitive(PrimitiveType::Int32)},
                        {"currentWidth", primitive(PrimitiveType::Int32)},
                        {"currentHeight", primitive(PrimitiveType::Int32)},
                        {"currentSize", primitive(PrimitiveType::Single)}});
        const std::int32_t dualId = c.DualLevels ? next_++ : 0;
        if (c.DualLevels)
            w_.reference(dualId);
        else
            w_.null();
        const std::int32_t singleId = c.SingleLevels ? next_++ : 0;
        if (c.SingleLevels)
            w_.reference(singleId);
        else
            w_.null();
        w_.optionalString(next_, c.currentName);
        w_.int32(c.currentLayers);
        w_.int32(c.currentWidth);
        w_.int32(c.currentHeight);
        w_.single(c.currentSize);

        const std::int32_t dualItems = c.DualLevels ? list(dualId, dualList, c.DualLevels->size()) : 0;
        const std::int32_t singleItems =
            c.SingleLevels ? list(singleId, singleList, c.SingleLevels->size()) : 0;
        if (c.DualLevels) entries(dualItems, kDualClass, *c.DualLevels);
        if (c.SingleLevels) entries(singleItems, kSingleClass, *c.SingleLevels);
    }

    // The growable-list object; returns the id its item array will carry.
    std::int32_t list(std::int32_t id, const std::string& className, std::size_t count) {
        // No library id, which makes the list a system class. The two lists have different full
        // names, so each writes its own member names and types.
        w_.classRecord(id, className, std::nullopt,
                       {{"_items", objectArray()},
                        {"_size", primitive(PrimitiveType::Int32)},
                        {"_version", primitive(PrimitiveType::Int32)}});
        // Only reserves the id: entries() must later write an array under it, or the reference on
        // the next line points to nothing.
        const std::int32_t itemsId = next_++;
        w_.reference(itemsId);
        w_.int32(static_cast<std::int32_t>(count));
        w_.int32(static_cast<std::int32_t>(count)); // one change per entry added
        return itemsId;
    }

    template <class Entry>
    void entries(std::int32_t itemsId, std::string_view entryClass, const std::vector<Entry>& list) {
        // The array length is the next power of two, but at least 4 unless the list is empty: 0
        // entries give 0, 3 give 4, 5 give 8.
        const std::size_t capacity =
            list.empty() ? 0 : std::max(kMinListCapacity, std::bit_ceil(list.size()));
        w_.arraySingleObject(itemsId, static_cast<std::int32_t>(capacity));
        // All entry ids are reserved as one block before any entry's strings take theirs, so the
        // references and the records below agree on them. With two entries and the counter at 11,
        // the entries are 11 and 12 and their strings 13 to 16.
        const std::int32_t firstEntry = next_;
        next_ += static_cast<std::int32_t>(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) w_.reference(firstEntry + static_cast<std::int32_t>(i));
        // The array must hold exactly as many cells as its length says, so the unused ones are
        // filled with nulls. The mapper does not look at them, as it stops at _size.
        for (std::size_t i = list.size(); i < capacity; ++i) w_.null();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Entry& e = list[i];
            // The first entry of a class carries the names and types and later ones just refer
            // back to it, yet the five values follow in either case.
            w_.classRecord(firstEntry + static_cast<std::int32_t>(i), std::string(entryClass), kLibraryId,
                           {{"solved", primitive(PrimitiveType::Boolean)},
                            {"solveTime", primitive(PrimitiveType::Single)},
                            {"levelName", text()},
                            {"fileName", text()},
                            {"size", primitive(PrimitiveType::Single)}});
            w_.boolean(e.solved);
            w_.single(0.0f); // solveTime is never kept
            w_.string(next_++, e.levelName);
            w_.string(next_++, e.fileName);
            w_.single(e.size);
        }
    }

    RecordWriter w_;
    std::int32_t next_ = kFirstObjectId;
};

// ------------------------------------------------------------------------------------------------
// Reading: the graph is mapped onto the record by class and member names; extra members are ignored.

class Mapper {
public:
    // Keeps a reference, so the graph must outlive the mapper.
    explicit Mapper(const Graph& g) : g_(g) {}

    GameSettings::FormattedSetting root() {
        GameSettings::FormattedSetting r;
        // The root id is wrapped as a reference so that it passes the same checks as any other: a
        // missing object, or one of another class, throws here.
        const Object& o = classAt(Value::reference(g_.rootId), kRootClass, "the root");
        Guard guard(*this, o);
        r.choices.dual.number = int32(o, "SelectedDualLevelNumber");
        r.choices.dual.file = optionalText(o, "SelectedDualLevelFile");
        r.choices.single.number = int32(o, "SelectedSingleLevelNumber");
        r.choices.single.file = optionalText(o, "SelectedSingleLevelFile");
        r.choices.mode = modeOfStoredFlag(boolean(o, "gui_switcher2"));
        r.choices.skin = skinOfStoredFlag(boolean(o, "gui_switcher1"));
        const Value& levels = member(o, "levels");
        // A null leaves the record without a catalogue, which is what the encoder writes when
        // there is none.
        if (levels.kind != Value::Kind::Null)
            r.levels = catalogue(classAt(levels, kCatalogueClass, "levels"));
        r.soundEnabled = boolean(o, "soundEnabled");
        return r;
    }

private:
    // Marks an object as being mapped, so that reaching it again from inside is a cycle.
    class Guard {
    public:
        // The open ids are the objects on the path from the root to the one being mapped. object()
        // has already refused an id that is open, so the insert is new and the destructor removes
        // only its own mark. Since the mark goes when mapping ends, an object referred to twice
        // side by side is accepted and mapped twice; only one reached from within itself is a
        // cycle.
        Guard(Mapper& m, const Object& o) : m_(m), id_(o.id) { m_.open_.insert(id_); }
        ~Guard() { m_.open_.erase(id_); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Mapper& m_;
        std::int32_t id_;
    };

    // Both lists are mapped to the same entry type; they differ in the entry class name that their
    // objects must carry. A null list stays absent, which is distinct from a list with no entries.
    std::shared_ptr<levels::MahjongLevels> catalogue(const Object& o) {
        Guard guard(*this, o);
        auto c = std::make_shared<levels::MahjongLevels>();
        const Value& dual = member(o, "DualLevels");
        if (dual.kind != Value::Kind::Null)
            c->DualLevels = list<levels::CatalogueLevel>(dual, kDualClass, "DualLevels");
        const Value& single = member(o, "SingleLevels");
        if (single.kind != Value::Kind::Null) {
            c->SingleLevels = list<levels::CatalogueLevel>(single, kSingleClass, "SingleLevels");
        }
        c->currentName = optionalText(o, "currentName");
        c->currentLayers = int32(o, "currentLayers");
        c->currentWidth = int32(o, "currentWidth");
        c->currentHeight = int32(o, "currentHeight");
        c->currentSize = single32(o, "currentSize");
        return c;
    }

    template <class Entry>
    std::vector<Entry> list(const Value& v, std::string_view entryClass, const std::string& what) {
        const Object& o = object(v, what);
        // The kind is tested first because the class name is read through meta, which is meant for
        // class objects.
        if (o.kind != Object::Kind::Class || !isListOf(o.meta->name, entryClass)) {
            throw ReadError(ReadFailure::WrongClass, what + " is not a list of " + std::string(entryClass));
        }
        Guard guard(*this, o);
        const Object& items = object(member(o, "_items"), what + "._items");
        // One dimension starting at 0 makes a cell's index equal to the entry's position, which
        // the loop below relies on.
        if (items.kind != Object::Kind::Array || !items.array || items.array->lengths.size() != 1 ||
            items.array->lowerBounds.at(0) != 0 || items.array->itemType.binary == BinaryType::Primitive) {
            throw ReadError(ReadFailure::BadList, what + "._items is not a one-dimensional array of objects");
        }
        const std::int32_t size = int32(o, "_size");
        const ArrayPart& array = *items.array;
        // _size may be smaller than the array, as growable lists keep spare cells: with 5 entries
        // in 8 cells, any size from 0 to 8 passes here, and 9 or -1 throws.
        if (size < 0 || size > array.cellCount) {
            throw ReadError(ReadFailure::BadList, what + " counts " + std::to_string(size) +
                                                      " entries in an array of " +
                                                      std::to_string(array.cellCount));
        }
        Guard itemsGuard(*this, items);
        std::vector<Entry> out;
        auto cell = array.cells.begin();
        for (std::int64_t i = 0; i < size; ++i, ++cell) {
            // A position that has no cell counts as null, so the iterator must show exactly index
            // i at each step. With cells at 0 and 2 and a size of 3, step 1 finds index 2 and
            // throws. The end test comes first, so that a list running out of cells is not read
            // past its end.
            if (cell == array.cells.end() || cell->first != i) {
                throw ReadError(ReadFailure::BadList, what + " entry " + std::to_string(i) + " is null");
            }
            const std::string name = what + "[" + std::to_string(i) + "]";
            const Object& e = classAt(cell->second, entryClass, name);
            Guard entryGuard(*this, e);
            Entry entry;
            entry.solved = boolean(e, "solved");
            entry.solveTime = single32(e, "solveTime");
            // Entries have no absent text, so a null name becomes an empty string, and encoding
            // the record again writes an empty string instead of a null.
            entry.levelName = optionalText(e, "levelName").value_or("");
            entry.fileName = optionalText(e, "fileName").value_or("");
            entry.size = single32(e, "size");
            out.push_back(std::move(entry));
        }
        return out;
    }

    static bool isListOf(std::string_view name, std::string_view entryClass) {
        if (!name.starts_with(kListPrefix)) return false;
        name.remove_prefix(kListPrefix.size());
        if (!name.starts_with(entryClass)) return false;
        name.remove_prefix(entryClass.size());
        // What follows the entry class must end its name, or levels.DualLevelSet would pass for
        // levels.DualLevel. The rest is not compared, so a list whose entries name another library
        // or version is still accepted.
        return name.starts_with(",") || name.starts_with("]");
    }

    // Every step from one object to another goes through here. It refuses a value that is no
    // reference, an id that no object has, and an object still being mapped; without the last
    // check a graph that contains itself could be followed without end.
    const Object& object(const Value& v, const std::string& what) {
        if (v.kind != Value::Kind::Reference) {
            throw ReadError(ReadFailure::MemberType,
                            what + " holds " + (v.kind == Value::Kind::Null ? "null" : "a primitive") +
                                ", not an object");
        }
        const Object* o = g_.find(v.ref);
        if (!o)
            throw ReadError(ReadFailure::DanglingReference,
                            what + " refers to missing object " + std::to_string(v.ref));
        if (open_.count(o->id)) {
            throw ReadError(ReadFailure::ReferenceCycle,
                            what + " refers back to object " + std::to_string(o->id));
        }
        return *o;
    }

    // Adds the class check to object(). The name must match exactly, and the kind is tested before
    // meta is used.
    const Object& classAt(const Value& v, std::string_view className, const std::string& what) {
        const Object& o = object(v, what);
        if (o.kind != Object::Kind::Class) {
            throw ReadError(ReadFailure::WrongClass,
                            what + " is a " + (o.kind == Object::Kind::String ? "string" : "array") +
                                ", not " + std::string(className));
        }
        if (o.meta->name != className) {
            throw ReadError(ReadFailure::WrongClass,
                            what + " is a " + o.meta->name + ", not " + std::string(className));
        }
        return o;
    }

    // Goes through all the names instead of stopping at the first match, so that a name recorded
    // twice is refused and not settled by order. Names and values are parallel: the name at index
    // i belongs to members[i]. A null member is returned like any other value, and the callers
    // decide whether it is allowed.
    const Value& member(const Object& o, std::string_view name) {
        const Value* found = nullptr;
        for (std::size_t i = 0; i < o.meta->memberNames.size(); ++i) {
            if (o.meta->memberNames[i] != name) continue;
            if (found) {
                throw ReadError(ReadFailure::DuplicateMember,
                                o.meta->name + " records " + std::string(name) + " twice");
            }
            found = &o.members[i];
        }
        if (!found)
            throw ReadError(ReadFailure::MissingMember, o.meta->name + " has no member " + std::string(name));
        return *found;
    }

    const Primitive& primitiveMember(const Object& o, std::string_view name, PrimitiveType type,
                                     const char* typeName) {
        const Value& v = member(o, name);
        // The type must be the very one asked for; nothing is converted, so a 16-bit integer in
        // place of a 32-bit one throws.
        if (v.kind != Value::Kind::Primitive || v.primitive.type != type) {
            throw ReadError(ReadFailure::MemberType,
                            o.meta->name + "." + std::string(name) + " is not " + typeName);
        }
        return v.primitive;
    }

    std::int32_t int32(const Object& o, std::string_view name) {
        // Keeps the low 32 bits and reads them as signed, so 0xFFFFFFFF gives -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(
            primitiveMember(o, name, PrimitiveType::Int32, "a 32-bit integer").bits));
    }
    bool boolean(const Object& o, std::string_view name) {
        return primitiveMember(o, name, PrimitiveType::Boolean, "a boolean").bits != 0;
    }
    float single32(const Object& o, std::string_view name) {
        // The bits are the float's own pattern and must be reinterpreted, not converted:
        // 0x3F800000 gives 1.0, where a plain cast to float would give about 1.07 billion.
        return std::bit_cast<float>(static_cast<std::uint32_t>(
            primitiveMember(o, name, PrimitiveType::Single, "a 32-bit float").bits));
    }

    // A null gives no text, while a missing member still throws in member(). A string refers to no
    // other object, so it needs no Guard.
    std::optional<std::string> optionalText(const Object& o, std::string_view name) {
        const Value& v = member(o, name);
        if (v.kind == Value::Kind::Null) return std::nullopt;
        const std::string what = o.meta->name + "." + std::string(name);
        const Object& s = object(v, what);
        if (s.kind != Object::Kind::String)
            throw ReadError(ReadFailure::MemberType, what + " is not a string");
        return s.text;
    }

    const Graph& g_;
    std::set<std::int32_t> open_;
};

} // namespace

std::string encodeSettings(const GameSettings::FormattedSetting& record) {
    // A new Encoder for each record, because its id counter and the writer's class map would
    // otherwise carry on from the previous stream.
    return Encoder().run(record);
}

GameSettings::FormattedSetting decodeSettings(std::string_view bytes) {
    // The graph lives only for this call; texts are copied out of it, so the returned record does
    // not depend on it.
    const Graph graph = readGraph(bytes);
    return Mapper(graph).root();
}

} // namespace nrbf
