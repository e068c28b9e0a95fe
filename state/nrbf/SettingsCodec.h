#pragma once
// The settings record as one MS-NRBF object graph, and back.
#include "state/FormattedSetting.h"

#include <string>
#include <string_view>

namespace nrbf {

// The library that our class records name.
inline constexpr std::string_view kLibraryName =
    "Tessora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Throws std::invalid_argument, writing nothing, for a record the reader would refuse: a text that is
// not UTF-8, a size that is not a finite number.
std::string encodeSettings(const GameSettings::FormattedSetting& record);
// Any well-formed graph whose root maps onto the record by class and member names. Throws ReadError.
GameSettings::FormattedSetting decodeSettings(std::string_view bytes);

} // namespace nrbf
