#pragma once
// Keyboard use of a screen's buttons, on the screen's "Main Camera": the arrows (only Up and Down where Left
// and Right belong to the level carousel) move a focus frame to the nearest button in their direction on the
// screen, Tab (Shift+Tab back) to the next in the scene file's order, and Enter or space presses the focused
// button as a click at its centre would, through the screen's own picks: same sounds, same dialogs, same
// locks. Only buttons a click could reach now take the focus, so while a dialog or the rules panel covers
// the screen, the focus moves among the buttons of what covers it. The frame appears at the first key and
// goes away at the next touch or click; a dialog that opens while the player is on the keys (the keys of the
// level included) shows it on its first button at once. Escape stays the back key of each screen.
#include "scene/Api.h"

#include <string>
#include <vector>

class MenuKeys : public scene::Component {
public:
    static constexpr const char* kFrameName = "focusFrame";

    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    void update() override;

    // --- for tests ---------------------------------------------------------------------------------------
    // The focused button while the frame shows, else nullptr.
    scene::GameObject* focused() const;
    // The buttons a click could reach now, in the focus order, with their screen points.
    struct Reachable {
        scene::GameObject* button = nullptr;
        scene::Vec2 point{0.0f};
    };
    std::vector<Reachable> reachable() const;

private:
    void collect(scene::GameObject& object, std::vector<Reachable>& out, std::size_t nameIndex) const;
    void showFrame(scene::GameObject* button);
    void hideFrame();

    std::vector<std::string> buttons_;
    bool leftRight_ = true; // the arrows Left and Right move the focus (not on the carousel's screen)
    const scene::Template* frameTemplate_ = nullptr;
    scene::Camera* camera_ = nullptr;
    scene::ObjectHandle focus_;
    scene::ObjectHandle frame_;
    bool shown_ = false;
};
