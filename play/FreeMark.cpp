/*
 * Hangs one mark under a tile and switches its two pictures by where they stand in the world.
 * show() finds or makes the mark, stores both flags and ends in apply(), which can also run alone
 * after a move because it reads the stored flags and the positions of the moment.
 */
#include "play/FreeMark.h"

#include <glm/geometric.hpp>

namespace {

constexpr const char* kPictures[] = {"top", "bottom"};

} // namespace

void FreeMark::show(scene::GameObject& tile, const scene::Template& mark, bool front, bool back) {
    FreeMark* freeMark = of(tile);
    if (!freeMark) {
        scene::GameObject* copy = tile.engine().loader().instantiate(mark, tile.transform().position(),
                                                                     tile.transform().rotation());
        if (!copy) return;
        const scene::Vec3 own = copy->transform().localScale();
        copy->setParent(&tile, true);
        // Set again after the parenting, so that the template's own scale counts inside the tile
        // and the tile's scale multiplies it.
        copy->transform().setLocalScale(own);
        copy->setName(kName);
        freeMark = &copy->addComponent<FreeMark>();
    }
    freeMark->front_ = front;
    freeMark->back_ = back;
    freeMark->apply();
}

FreeMark* FreeMark::of(const scene::GameObject& tile) {
    scene::GameObject* mark = tile.child(kName);
    return mark ? mark->getComponent<FreeMark>() : nullptr;
}

void FreeMark::apply() {
    scene::GameObject& mark = gameObject();
    const scene::GameObject* tile = mark.parent();
    const scene::GameObject* board = tile ? tile->parent() : nullptr;
    const scene::Vec3 frontward =
        board ? board->transform().rotation() * scene::Vec3(0.0f, 1.0f, 0.0f) : scene::Vec3(0.0f, 1.0f, 0.0f);
    const scene::Vec3 centre = mark.transform().position();
    for (const char* name : kPictures) {
        scene::GameObject* picture = mark.child(name);
        if (!picture) continue;
        // A picture level with the mark's centre gives 0 and counts as lying on the back.
        const bool onFront = glm::dot(picture->transform().position() - centre, frontward) > 0.0f;
        const bool shown = onFront ? front_ : back_;
        if (picture->activeSelf() != shown) picture->setActive(shown);
    }
}
