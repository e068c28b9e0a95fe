#include "ui/HelpScreen.h"

#include "session/GameSession.h"

namespace {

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
    const auto fill = [this](scene::TextLabel* label, const char* key) {
        if (label) label->setText(session_.strings.get(key));
    };
    fill(helpHeader, "gameRules");
    fill(helpText1, "rulesPart1");
    // The count beside the level's bulb is told with the helps it goes with.
    if (helpText2)
        helpText2->setText(session_.strings.get("rulesPart2") + "\n" +
                           session_.strings.get("rulesPairsCount"));
}
