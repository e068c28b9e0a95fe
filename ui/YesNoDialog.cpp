/*
 * Fills the labels between two hooks, then turns presses into the derived dialog's actions.
 * Derived classes supply the texts and both actions; null labels are skipped, and without a main
 * camera presses are ignored.
 */
#include "ui/YesNoDialog.h"

#include "session/GameSession.h"

void YesNoDialog::setup() {
    myCamera = mainCamera();
    camera = find("Main Camera");
    beforeTexts();
    for (auto& [label, key] : texts())
        if (label) label->setText(session_.strings.get(key));
    afterTexts();
}

void YesNoDialog::update() {
    auto& input = this->input();
    if (!input.primaryPressed() || !myCamera) return;
    scene::GameObject* hit = engine().world().pick(*myCamera, input.pointerPosition());
    if (!hit) return;
    // Copy the name: an action may destroy the object hit.
    const std::string name = hit->name();
    if (name == "messageNoButton") noAction();
    if (name == "messageOkButton") yesAction();
}
