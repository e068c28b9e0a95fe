/*
 * Decides two things from plain strings, without state or a call to the browser: whether a path
 * counts as relative to the page, and which language a locale list stands for.
 */
#include "scene/web/PageRules.h"

#include "scene/Device.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace scene::web {

bool isPageRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find(':') != std::string::npos || path.find("//") != std::string::npos ||
        path.find('\\') != std::string::npos)
        return false;
    for (const char ch : path)
        if (const auto c = static_cast<unsigned char>(ch); c < 0x20 || c == 0x7f) return false;
    size_t start = 0;
    // `<=` also visits the empty step after a final slash; start then passes the end and the loop
    // stops. "a/%2E%2e/b" is refused at its second step, once lowercased.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        std::string step = path.substr(start, end - start);
        std::transform(step.begin(), step.end(), step.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // URLs take an escaped dot for a dot.
        if (step == ".." || step == "%2e%2e" || step == ".%2e" || step == "%2e.") return false;
        start = end + 1;
    }
    return true;
}

std::string languageOfLocales(const std::string& locales) {
    std::istringstream list(locales);
    std::string locale;
    std::string first;
    while (std::getline(list, locale, ',')) {
        if (locale.empty()) continue;
        std::string name = languageFromLocale(locale);
        if (name != "Unknown") return name;
        // Only "Unknown" gets here, so a non-empty `first` tells a list of unmapped locales from
        // one with no locale.
        if (first.empty()) first = name;
    }
    // As on the desktop: no locale at all is English, locales the mapping does not know are Unknown.
    return first.empty() ? "English" : first;
}

} // namespace scene::web
