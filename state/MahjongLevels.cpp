#include "state/MahjongLevels.h"

#include "board/LayoutError.h"
#include "board/LayoutFile.h"
#include "board/SizeTable.h"
#include "scene/Api.h"

namespace levels {

namespace {

template <class Entry>
bool probe(MahjongLevels& catalogue, const char* prefix, std::vector<Entry>& list) {
    for (int n = 1;; ++n) {
        const std::string fileName = prefix + std::to_string(n);
        try {
            if (!catalogue.readCurrentLevel("Levels/" + fileName)) return true;
        } catch (const LayoutError& e) {
            scene::log("Level catalogue: Levels/" + fileName + ": " + e.what());
            return false;
        }
        Entry entry;
        entry.fileName = fileName;
        entry.levelName = catalogue.currentName.value_or("");
        entry.size = catalogue.currentSize;
        list.push_back(std::move(entry));
    }
}

} // namespace

bool MahjongLevels::initializeLevels() {
    DualLevels.emplace();
    SingleLevels.emplace();
    if (!probe(*this, "d", *DualLevels)) return false;
    return probe(*this, "s", *SingleLevels);
}

bool MahjongLevels::readCurrentLevel(const std::string& LevelName) {
    const auto text = scene::resources().text(LevelName);
    if (!text || !LayoutFile::isText(*text)) return false;
    const LayoutHeader header = LayoutFile::parseHeader(*text);
    const auto size = SizeTable::factor(static_cast<float>(header.layerCount), static_cast<float>(header.bottomColumns),
                                        static_cast<float>(header.bottomRows));
    if (!size)
        throw LayoutError(LayoutFault::NoSizeFactor, -1,
                          "bottom layer " + std::to_string(header.bottomRows) + "x" +
                              std::to_string(header.bottomColumns) + " is larger than 9x9");
    currentName = header.name;
    currentLayers = header.layerCount;
    currentSize = *size;
    return true;
}

void MahjongLevels::calcCurrentSize(float l, float w, float h) {
    const auto size = SizeTable::factor(l, w, h);
    if (!size) throw LayoutError(LayoutFault::NoSizeFactor, -1, "no size factor for a bottom layer this large");
    currentSize = *size;
}

} // namespace levels
