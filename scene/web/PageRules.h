#pragma once
// The browser platform's decisions that need no browser, so that the desktop tests check them.
#include <string>

namespace scene::web {

// Whether `path` names a file of this site relative to the page: no scheme, no leading slash or backslash,
// no "//" and no ".." step.
bool isPageRelativePath(const std::string& path);

// The language of a comma-separated list of browser locales ("de-DE,en"): the first the locale mapping knows;
// "English" for an empty list, "Unknown" when it knows none (as the desktop maps an unknown locale).
std::string languageOfLocales(const std::string& locales);

} // namespace scene::web
