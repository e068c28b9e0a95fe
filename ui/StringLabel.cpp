/*
 * Writes the string table entry for a configured key into the text label on its own object, or
 * logs when there is none.
 */
#include "ui/StringLabel.h"

#include "scene/ComponentConfig.h"
#include "session/GameSession.h"

void StringLabel::configure(scene::ComponentConfig& config) {
    config.read("key", key_);
}

void StringLabel::setup() {
    auto* label = gameObject().getComponent<scene::TextLabel>();
    if (!label) {
        scene::log("StringLabel: no text label on " + gameObject().name());
        return;
    }
    label->setText(session_.strings.get(key_));
}
