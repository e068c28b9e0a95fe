// The store links the game gives, as the platforms open them.
#include "scene/StoreLink.h"
#include "scene/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A row with an address expects exactly that text, and a row with nullptr expects a refusal for
// the given reason.
TEST(StoreLink, MapsTheGamesStoreLinksToTheStoresWebPages) {
    struct Case {
        const char* link;
        const char* address; // nullptr: cannot be opened
        // Stands for rows that name no reason; rows with an address do not look at it.
        scene::LinkRefusal refusal = scene::LinkRefusal::NotAStoreLink;
    };
    using R = scene::LinkRefusal;
    // What follows the id is carried over as it is, with %3D and %26 still encoded, while a search
    // gains "&c=apps". An empty id passes but an empty search is an UnknownStorePath. An https
    // link passes unchanged; plain http is refused.
    const Case cases[] = {
        {"market://details?id=com.velmora.tessora",
         "https://play.google.com/store/apps/details?id=com.velmora.tessora"},
        {"market://details?id=com.velmora.tilebridge&referrer=utm_source%3DTessora%26utm_medium%3DIcon",
         "https://play.google.com/store/apps/details?id=com.velmora.tilebridge"
         "&referrer=utm_source%3DTessora%26utm_medium%3DIcon"},
        {"market://search?q=pub:Velmora", "https://play.google.com/store/search?q=pub:Velmora&c=apps"},
        {"https://example.org/page?x=1", "https://example.org/page?x=1"},
        {"market://details?id=&referrer=utm_source%3DTessora",
         "https://play.google.com/store/apps/details?id=&referrer=utm_source%3DTessora"},
        {"market://search?q=", nullptr, R::UnknownStorePath},
        {"market://collection/whatever", nullptr, R::UnknownStorePath},
        {"http://example.org/", nullptr, R::NotAStoreLink},
        {"file:///etc/passwd", nullptr, R::NotAStoreLink},
        {"javascript:alert(1)", nullptr, R::NotAStoreLink},
        {"", nullptr, R::NotAStoreLink},
    };
    for (const Case& c : cases) {
        const auto address = scene::webAddressOfLink(c.link);
        if (c.address) {
            // Must stop the test here, since the next line reads the address, which is there only
            // on success.
            ASSERT_TRUE(address.ok()) << c.link << ": " << address.message();
            EXPECT_EQ(*address, c.address) << c.link;
        } else {
            ASSERT_FALSE(address.ok()) << c.link << " -> " << *address;
            EXPECT_EQ(address.reason(), c.refusal) << c.link;
        }
    }
}

TEST(StoreLink, ALinkThatCannotBeOpenedIsLogged) {
    scene::Log::clear();
    EXPECT_EQ(scene::openableAddress("market://search?q=pub:Velmora"),
              "https://play.google.com/store/search?q=pub:Velmora&c=apps");
    EXPECT_EQ(scene::openableAddress("ftp://example.org/"), std::nullopt);
    const auto& lines = scene::Log::lines();
    // The whole line is compared, so the link and the wording of the reason are both part of what
    // is checked, and it may appear only once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Cannot open link ftp://example.org/: not a store link"),
              1);
}

} // namespace
