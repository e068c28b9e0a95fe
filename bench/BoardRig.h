#pragma once
// A dealt board with its tile objects on a headless engine, counted once and drawn one frame: what the
// board benchmarks measure from.
#include "support/HeadlessGame.h"

#include "play/BoardView.h"
#include "play/LevelModel.h"
#include "scene/Api.h"

#include <functional>

struct BoardRig {
    testing_support::HeadlessGame game;
    LevelModel model;
    BoardView view{game.engine()};

    // The layout is made once the engine exists, so that it may be read from the engine's assets.
    BoardRig(const std::function<Layout(scene::Engine&)>& layout, PlayMode mode)
        : model(layout(game.engine()), mode,
                {.draw = [this](int lo, int hi) { return game.engine().random().range(lo, hi); },
                 .log = [](std::string_view line) { scene::log(line); }}) {
        game.engine().tree().createObject("pyramid");
        model.deal();
        view.build(model, 1.0f);
        census();
        game.engine().loop().frame(1.0f / 60.0f);
    }
    int census() {
        const int pairs = model.recount();
        view.showMarks(model);
        return pairs;
    }
};
