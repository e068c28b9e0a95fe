/*
 * Finds the three labels of the rules screen by name at set-up and fills each with its localized
 * text.
 */
#include "ui/help.h"

#include "ui/Localization.h"

namespace {

// Returns null after logging when the object or its text label is absent; fill skips null, so one
// absent label does not stop the others.
scene::TextLabel* labelOf(const scene::Component& screen, const char* name) {
    scene::GameObject* o = screen.find(name);
    scene::TextLabel* label = o ? o->getComponent<scene::TextLabel>() : nullptr;
    if (!label)
        scene::log(std::string("Rules screen: no text label named ") + name);
    return label;
}

void fill(scene::TextLabel* label, const char* key) {
    if (label)
        label->setText(Velmora::Localization::GetString(label->engine(), key));
}

} // namespace

void help::setup() {
    helpHeader = labelOf(*this, "helpHeader");
    helpText1 = labelOf(*this, "helpText1");
    helpText2 = labelOf(*this, "helpText2");
    fill(helpHeader, "gameRules");
    fill(helpText1, "rulesPart1");
    fill(helpText2, "rulesPart2");
}
