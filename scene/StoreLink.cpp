/*
 * Turns a store link into an address that can be opened. openableAddress is the outer step: on
 * Android it passes market links on untouched, and otherwise it asks webAddressOfLink for the web
 * page and logs a refusal. Prefixes are compared exactly, letter case included.
 */
#include "scene/StoreLink.h"

#include "scene/Log.h"

#include <string_view>

namespace scene {

namespace {

constexpr std::string_view kMarket = "market://";
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kStore = "https://play.google.com/store/";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The value of `key` in a query "a=1&b=2" (empty when absent).
std::string_view queryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // The '=' must follow at once, so the key "q" does not match "qx=1". The first match wins.
        if (startsWith(pair, key) && pair.size() > key.size() && pair[key.size()] == '=')
            return pair.substr(key.size() + 1);
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return {};
}

} // namespace

base::Result<std::string, LinkRefusal> webAddressOfLink(const std::string& link) {
    using R = base::Result<std::string, LinkRefusal>;
    // Any https address passes unchanged, whatever its host.
    if (startsWith(link, kHttps)) return link;
    if (!startsWith(link, kMarket)) return R::fail(LinkRefusal::NotAStoreLink, "not a store link");
    const std::string_view rest = std::string_view(link).substr(kMarket.size());
    const size_t mark = rest.find('?');
    const std::string_view path = rest.substr(0, mark);
    const std::string_view query =
        mark == std::string_view::npos ? std::string_view() : rest.substr(mark + 1);
    if (path == "details") {
        // A promotion without a game id still opens its page, as the store would be asked to.
        return std::string(kStore) + "apps/details?" + std::string(query);
    }
    // "search?q=chess" becomes "search?q=chess&c=apps" under the store's address. A search without
    // words falls through to the refusal.
    if (path == "search" && !queryValue(query, "q").empty())
        return std::string(kStore) + "search?" + std::string(query) + "&c=apps";
    return R::fail(LinkRefusal::UnknownStorePath, "the store has no page for it");
}

std::optional<std::string> openableAddress(const std::string& link) {
#if defined(__ANDROID__)
    // The phone's store application takes the store links as they are.
    if (startsWith(link, kMarket)) return link;
#endif
    // The refusal's message becomes the reason in the log; the caller just gets nothing.
    auto address = webAddressOfLink(link);
    if (!address) {
        log("Cannot open link " + link + ": " + address.message());
        return std::nullopt;
    }
    return std::move(address).value();
}

} // namespace scene
