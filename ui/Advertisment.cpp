/*
 * Builds its market link from scene keys spelled "Promouted", which scene files must match
 * exactly.
 */
#include "ui/Advertisment.h"

void Advertisment::configure(scene::ComponentConfig& config) {
    config.read("PromoutedBundleIdAndroid", PromoutedBundleIdAndroid);
    config.read("PromoutedBundleIdiOS", PromoutedBundleIdiOS);
}

void Advertisment::OpenUrl() {
    device().openLink("market://details?id=" + PromoutedBundleIdAndroid + kReferrer);
}
