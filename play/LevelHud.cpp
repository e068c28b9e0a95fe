/*
 * Writes the level's counters and clock into the scene's labels and swaps the shuffle button's
 * picture. find looks the objects up once and must run before the show methods have an effect,
 * since a label that was not found is silently skipped.
 */
#include "play/LevelHud.h"

namespace {

scene::TextLabel* labelOf(const scene::Component& owner, const char* name) {
    scene::GameObject* o = owner.find(name);
    scene::TextLabel* label = o ? o->getComponent<scene::TextLabel>() : nullptr;
    if (!label) scene::log(std::string("Level scene: no text label named ") + name);
    return label;
}

void setText(scene::TextLabel* label, const std::string& text) {
    if (label) label->setText(text);
}

} // namespace

void LevelHud::find(const scene::Component& owner) {
    freePairs_ = labelOf(owner, "freePairText");
    tilesLeft_ = labelOf(owner, "blockCountText");
    shufflesLeft_ = labelOf(owner, "shuffleCountText");
    clock_ = labelOf(owner, "time");
    // The button's own texture is remembered here, before showShufflesLeft can replace it, so that
    // the picture can come back when shuffles are left again.
    if (scene::GameObject* button = owner.find("shuffle_button"))
        if ((shuffleLook_ = button->getComponent<scene::MeshRenderer>()))
            shuffleTexture_ = shuffleLook_->material.texture;
}

void LevelHud::showFreePairs(int pairs) {
    setText(freePairs_, std::to_string(pairs));
}
void LevelHud::showTilesLeft(int tiles) {
    setText(tilesLeft_, std::to_string(tiles));
}
void LevelHud::showClock(const std::string& text) {
    setText(clock_, text);
}

void LevelHud::showShufflesLeft(int shuffles) {
    setText(shufflesLeft_, std::to_string(shuffles));
    if (!shuffleLook_) return;
    const std::string texture = shuffles <= 0 ? std::string(kNoShuffleTexture) : shuffleTexture_;
    // The texture is set only when it differs, so repeated counts cost nothing.
    if (shuffleLook_->material.texture != texture) shuffleLook_->setTexture(texture);
}
