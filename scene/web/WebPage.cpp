#include "scene/web/WebPage.h"

#include <algorithm>
#include <vector>

namespace scene::web {

bool pageParameter(const std::string& name, std::string& value) {
    std::vector<char> buffer(4096);
    const int length = tessora_web_param(name.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0)
        return false;
    value.assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

} // namespace scene::web

namespace scene::web {

bool isPageRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return false;
    if (path.find(':') != std::string::npos || path.find("//") != std::string::npos ||
        path.find('\\') != std::string::npos)
        return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f)
            return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string step = path.substr(start, end - start);
        if (step == ".." || step == "%2e%2e" || step == "%2E%2E" || step == ".%2e" || step == "%2e.")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace scene::web
