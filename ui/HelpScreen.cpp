/*
 * Looks up the rules screen's labels by object name and fills each from the session's string
 * table. Both steps happen in setup, so a later change of the strings does not reach the labels.
 */
#include "ui/HelpScreen.h"

#include "session/GameSession.h"

namespace {

// Returns null, after a log line, when the object or its text label is missing.
scene::TextLabel* labelOf(const scene::Component& screen, const char* name) {
    scene::GameObject* o = screen.find(name);
    scene::TextLabel* label = o ? o->getComponent<scene::TextLabel>() : nullptr;
    if (!label) scene::log(std::string("Rules screen: no text label named ") + name);
    return label;
}

} // namespace

void HelpScreen::setup() {
    helpHeader = labelOf(*this, "helpHeader");
    helpText1 = labelOf(*this, "helpText1");
    helpText2 = labelOf(*this, "helpText2");
    helpPairsText = labelOf(*this, "helpPairsText");
    helpKeysText = labelOf(*this, "helpKeysText");
    helpZoomText = labelOf(*this, "helpZoomText");
    // Skips a missing label, so the others are still filled.
    const auto fill = [this](scene::TextLabel* label, const char* key) {
        if (label) label->setText(session_.strings.get(key));
    };
    fill(helpHeader, "gameRules");
    fill(helpText1, "rulesPart1");
    fill(helpText2, "rulesPart2");
    // Below the helps: what the number beside the level's bulb counts.
    fill(helpPairsText, "rulesPairsCount");
    fill(helpKeysText, "rulesKeys");
    fill(helpZoomText, "rulesZoom");
}
