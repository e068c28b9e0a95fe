#pragma once
// The game's four screens and the scene file of each (assets/scenes/<name>.json): the one place that
// names them.
namespace game {

enum class Screen { Splash, MainMenu, NewGame, Level };

constexpr const char* sceneOf(Screen screen) {
    switch (screen) {
    case Screen::Splash:
        return "splash";
    case Screen::MainMenu:
        return "mainmenu";
    case Screen::NewGame:
        return "newGame";
    case Screen::Level:
        return "dualSideGame";
    }
    return "splash";
}

} // namespace game
