#pragma once
// The counters and the clock of the level scene: the labels "freePairText", "blockCountText",
// "shuffleCountText" and "time", and the shuffle button's picture once no shuffle is left. They
// show what they are given and are never read.
#include "scene/Api.h"

#include <string>

class LevelHud {
public:
    static constexpr const char* kNoShuffleTexture = "textures/ui/shuffle_empty";

    // Finds the labels and the shuffle button in the scene of `owner` (a missing label is logged).
    void find(const scene::Component& owner);
    void showFreePairs(int pairs);
    void showTilesLeft(int tiles);
    void showShufflesLeft(int shuffles);
    void showClock(const std::string& text);

private:
    scene::TextLabel* freePairs_ = nullptr;
    scene::TextLabel* tilesLeft_ = nullptr;
    scene::TextLabel* shufflesLeft_ = nullptr;
    scene::TextLabel* clock_ = nullptr;
    scene::MeshRenderer* shuffleLook_ = nullptr;
    std::string shuffleTexture_;
};
