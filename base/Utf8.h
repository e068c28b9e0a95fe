#pragma once
// UTF-8 checks for text that comes from files: saves, layouts, language files.
#include <string>
#include <string_view>

namespace base {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);
// Each byte as the Latin-1 character of that value, encoded in UTF-8.
std::string latin1ToUtf8(std::string_view text);
// The text itself when it is UTF-8, otherwise read as Latin-1 (what older layout editors wrote).
std::string asUtf8(std::string_view text);

} // namespace base
