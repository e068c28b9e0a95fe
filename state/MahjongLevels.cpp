/*
 * Builds the level catalogue from numbered layout files and reconciles it with the one a settings
 * file stored. The probe of each number goes through readCurrentLevel, which leaves the header's
 * name and size in the scratch members, and copies them from there into a list entry. merged lays
 * stored progress over the built lists and parks what has no built level as unlisted; forFile
 * appends the parked entries again for writing, so they survive a save and a load.
 */
#include "state/MahjongLevels.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "board/LayoutError.h"
#include "board/LayoutFile.h"
#include "board/SizeTable.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace levels {

namespace {

// Returns false when a file had to be left out.
bool probe(MahjongLevels& catalogue, const ResourceText& resources, const char* prefix,
           MahjongLevels::List& list) {
    bool whole = true;
    for (int n = 1;; ++n) {
        const std::string fileName = prefix + std::to_string(n);
        const LayoutFile::Header read = catalogue.readCurrentLevel(resources, "Levels/" + fileName);
        // A missing number is the loop's only exit: with d1, d2 and d4 present the list ends at
        // d2, while a damaged d2 is skipped and d3 is still tried.
        if (!read && read.reason() == LayoutFault::MissingFile) return whole;
        if (!read) {
            base::log("Level catalogue: Levels/" + fileName + ": " + read.message() +
                      "; that level is left out");
            whole = false;
            continue;
        }
        CatalogueLevel entry;
        entry.fileName = fileName;
        // The scratch values belong to this file only because the read above succeeded; a failed
        // read leaves those of an earlier level.
        entry.levelName = catalogue.currentName.value_or("");
        entry.size = catalogue.currentSize;
        list.push_back(std::move(entry));
    }
}

using Entry = CatalogueLevel;
using List = MahjongLevels::List;

// Stored entries (listed or unlisted) over the built list; what is stored but not built goes to
// `unlisted`.
List mergedList(const List& storedListed, const List& storedUnlisted, const List& built, List& unlisted) {
    // Pointers into the caller's lists, and the map's keys view their file names, so both lists
    // must stay unchanged until the function ends.
    std::vector<const Entry*> stored;
    for (const Entry& e : storedListed) stored.push_back(&e);
    for (const Entry& e : storedUnlisted) stored.push_back(&e);
    std::unordered_map<std::string_view, const Entry*> byFile;
    // emplace keeps the first entry of a file name, and listed entries come first, so a listed
    // entry wins over an unlisted duplicate.
    for (const Entry* e : stored) byFile.emplace(e->fileName, e);
    std::vector<Entry> out;
    out.reserve(built.size());
    // With d1 and d9 stored and d1 and d2 built, d1 takes its stored progress, d2 stays as shipped
    // and d9 ends up unlisted.
    for (const Entry& shipped : built) {
        Entry entry = shipped;
        if (auto it = byFile.find(shipped.fileName); it != byFile.end()) {
            const Entry& kept = *it->second;
            entry.solved = kept.solved;
            entry.levelName = kept.levelName;
            if (MahjongLevels::sensibleSize(kept.size))
                entry.size = kept.size;
            else
                base::log("Level catalogue: the stored size of " + kept.fileName +
                          " is not sensible; using " + std::to_string(shipped.size));
            // Taking the match out leaves in the map just the stored entries that no built level
            // claimed, which the loop below collects.
            byFile.erase(it);
        }
        out.push_back(std::move(entry));
    }
    // Must not be the list passed as `storedUnlisted`, which `stored` still points into; merged
    // passes the list of its copy.
    unlisted.clear();
    std::string names;
    for (const Entry* e : stored) {
        if (!byFile.erase(e->fileName)) continue; // listed, or a second entry of the same file
        names += (names.empty() ? "" : ", ") + e->fileName + " (" + e->levelName + ")";
        unlisted.push_back(*e);
    }
    if (!names.empty())
        base::log("Level catalogue: stored " + std::string(unlisted.size() == 1 ? "level " : "levels ") +
                  names + (unlisted.size() == 1 ? " has" : " have") +
                  " no layout file now; kept, hidden, with their progress until the file returns");
    return out;
}

std::optional<List> withUnlisted(const std::optional<List>& listed, const List& unlisted) {
    // An absent list stays absent here, but becomes a real one as soon as there is an unlisted
    // entry to carry.
    if (unlisted.empty()) return listed;
    List out = listed.value_or(List{});
    out.insert(out.end(), unlisted.begin(), unlisted.end());
    return out;
}

} // namespace

bool MahjongLevels::initializeLevels(const ResourceText& resources) {
    DualLevels.emplace();
    SingleLevels.emplace();
    const bool dualWhole = probe(*this, resources, "d", *DualLevels);
    const bool singleWhole = probe(*this, resources, "s", *SingleLevels);
    return dualWhole && singleWhole;
}

bool MahjongLevels::sensibleSize(float size) {
    // NaN and infinities fail first; 0 is refused, and the table's largest factor is still
    // accepted.
    return std::isfinite(size) && size > 0.0f &&
           size <= *std::max_element(SizeTable::kBase.begin(), SizeTable::kBase.end());
}

MahjongLevels MahjongLevels::merged(const MahjongLevels& stored, const MahjongLevels& built) {
    MahjongLevels out = stored;
    out.DualLevels = mergedList(stored.DualLevels.value_or(List{}), stored.UnlistedDual,
                                built.DualLevels.value_or(List{}), out.UnlistedDual);
    out.SingleLevels = mergedList(stored.SingleLevels.value_or(List{}), stored.UnlistedSingle,
                                  built.SingleLevels.value_or(List{}), out.UnlistedSingle);
    return out;
}

MahjongLevels MahjongLevels::forFile() const {
    MahjongLevels out = *this;
    out.DualLevels = withUnlisted(DualLevels, UnlistedDual);
    out.SingleLevels = withUnlisted(SingleLevels, UnlistedSingle);
    // Their entries now stand in the lists, so leaving them here too would hold them twice; merged
    // sorts them out again after a load.
    out.UnlistedDual.clear();
    out.UnlistedSingle.clear();
    return out;
}

LayoutFile::Header MahjongLevels::readCurrentLevel(const ResourceText& resources,
                                                   const std::string& levelName) {
    // Takes the message from a LayoutError that is built but not thrown, with -1 passed as in
    // calcCurrentSize.
    const auto fault = [](LayoutFault f, const std::string& detail) {
        return LayoutFile::Header::fail(f, LayoutError(f, -1, detail).what());
    };
    const auto text = resources(levelName);
    if (!text) return fault(LayoutFault::MissingFile, levelName);
    if (!LayoutFile::isText(*text)) return fault(LayoutFault::NotText, "it holds a NUL byte");
    LayoutFile::Header header = LayoutFile::readHeader(*text);
    if (!header) return header;
    // The factor takes layers, columns, rows in that order, whereas the message below gives rows
    // before columns.
    const auto size =
        SizeTable::factor(static_cast<float>(header->layerCount), static_cast<float>(header->bottomColumns),
                          static_cast<float>(header->bottomRows));
    if (!size)
        return fault(LayoutFault::NoSizeFactor, "bottom layer " + std::to_string(header->bottomRows) + "x" +
                                                    std::to_string(header->bottomColumns) +
                                                    " is larger than 9x9");
    // Assigned after the last check, so that a fault leaves the previous name, layer count and
    // size together.
    currentName = base::asUtf8(header->name);
    currentLayers = header->layerCount;
    currentSize = *size;
    return header;
}

void MahjongLevels::calcCurrentSize(float l, float w, float h) {
    // The same lookup as in readCurrentLevel, but a size outside the table throws here instead of
    // returning a fault; currentSize then keeps its value.
    const auto size = SizeTable::factor(l, w, h);
    if (!size)
        throw LayoutError(LayoutFault::NoSizeFactor, -1, "no size factor for a bottom layer this large");
    currentSize = *size;
}

} // namespace levels
