#pragma once
// Opens the store page of a game the scene promotes. Nothing in the program calls OpenUrl; a
// control of the scene that holds the component does.
#include "scene/Api.h"

#include <string>

class Advertisment : public scene::Component {
  public:
    static constexpr const char* kReferrer = "&referrer=utm_source%3DTessora%26utm_medium%3DIcon";

    std::string PromoutedBundleIdAndroid;
    std::string PromoutedBundleIdiOS; // given by the scene; this platform has no use for it

    void configure(scene::ComponentConfig& config) override;
    void OpenUrl();
};
