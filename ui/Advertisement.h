#pragma once
// Holds the store identifier of the game the main menu's "promotion" object promotes, and opens its
// store page on openUrl. Nothing calls openUrl today: scene files cannot wire a control to a
// component's operation, and the menu's "more games" button opens the publisher's page itself.
#include "scene/Api.h"

#include <string>

class Advertisement : public scene::Component {
public:
    static constexpr const char* kReferrer = "&referrer=utm_source%3DTessora%26utm_medium%3DIcon";

    std::string promotedBundleIdAndroid;
    std::string promotedBundleIdiOS; // given by the scene; this platform has no use for it

    void configure(scene::ComponentConfig& config) override;
    void openUrl();
};
