#pragma once
// The game's store links ("market://...", as the game's texts and scenes give them) as what a platform can
// open: the store's page on the web. The one place where the links are mapped; every platform's openLink
// goes through it.
//   market://details?id=ID[&more]   -> https://play.google.com/store/apps/details?id=ID[&more]
//   market://search?q=QUERY[&more]  -> https://play.google.com/store/search?q=QUERY[&more]&c=apps
//   https://...                     -> itself
// Anything else (another scheme, another store path, a details link without a game) cannot be opened.
// A phone build (__ANDROID__) hands market:// links on as they are: its store application opens them.
#include "base/Result.h"

#include <optional>
#include <string>

namespace scene {

enum class LinkRefusal {
    NotAStoreLink,    // neither market:// nor https://
    UnknownStorePath, // market:// with a path the store's site has no page for
};

base::Result<std::string, LinkRefusal> webAddressOfLink(const std::string& link);

// The web address of `link`, or nothing with the line "Cannot open link LINK: REASON" in the log.
std::optional<std::string> openableAddress(const std::string& link);

} // namespace scene
