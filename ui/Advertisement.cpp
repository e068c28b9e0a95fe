/*
 * Joins the Android identifier read from the scene and the fixed referrer into one market link.
 */
#include "ui/Advertisement.h"

void Advertisement::configure(scene::ComponentConfig& config) {
    config.read("promotedBundleIdAndroid", promotedBundleIdAndroid);
    config.read("promotedBundleIdiOS", promotedBundleIdiOS);
}

void Advertisement::openUrl() {
    device().openLink("market://details?id=" + promotedBundleIdAndroid + kReferrer);
}
