#pragma once
// The settings record as one MS-NRBF object graph, and back.
#include "state/FormattedSetting.h"

#include <string>
#include <string_view>

namespace nrbf {

// The library that our class records name.
inline constexpr std::string_view kLibraryName =
    "Tessora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The file stores the mode as gui_switcher2 (true = single-sided) and the skin as gui_switcher1
// (true = the second skin); these four are the one place that maps them.
inline bool storedModeFlag(GameSettings::Mode mode) {
    return mode == GameSettings::Mode::SingleSided;
}
inline GameSettings::Mode modeOfStoredFlag(bool flag) {
    return flag ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided;
}
inline bool storedSkinFlag(GameSettings::Skin skin) {
    return skin == GameSettings::Skin::SummerNight;
}
inline GameSettings::Skin skinOfStoredFlag(bool flag) {
    return flag ? GameSettings::Skin::SummerNight : GameSettings::Skin::BambooWoods;
}

// Throws std::invalid_argument, writing nothing, for a record the reader would refuse: a text that is
// not UTF-8, a size that is not a finite number.
std::string encodeSettings(const GameSettings::FormattedSetting& record);
// Any well-formed graph whose root maps onto the record by class and member names. Throws ReadError.
GameSettings::FormattedSetting decodeSettings(std::string_view bytes);

} // namespace nrbf
