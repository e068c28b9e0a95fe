/*
 * Fetches a URL parameter through a 4096-byte buffer; a negative length from the page means false,
 * with `value` left untouched.
 */
#include "scene/web/WebPage.h"

#include <vector>

namespace scene::web {

bool pageParameter(const std::string& name, std::string& value) {
    std::vector<char> buffer(4096);
    const int length = tessora_web_param(name.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) return false;
    value.assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

} // namespace scene::web
