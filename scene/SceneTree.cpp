/*
 * Owns the objects of the running scene and takes them out in two steps. destroy() only queues;
 * applyDestroys later runs the onDestroy calls and marks what is gone, and sweep then cleans the
 * indexes, roots and child lists before it frees the objects, so object pointers held during the
 * onDestroy calls stay valid. Handles go through a slot table whose generation count tells a
 * reused slot from its earlier holder. When a scene is left, destroyAll runs the callbacks and
 * clear frees the objects.
 */
#include "scene/SceneTree.h"

#include "scene/Component.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"

#include <algorithm>

namespace scene {
namespace {

// Slack in seconds for due times, since summed frame times can fall just short: an entry due at
// 2.0 is already taken at scene time 1.9999995.
constexpr double kTimeEpsilon = 1e-6;

// Keeps the order of the remaining entries, which decides the object a look-up finds first.
template <class T> void eraseValue(std::vector<T*>& v, const T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Drops the key along with its last value, so that names and tags no longer in use don't pile up
// in the index.
template <class Index, class T> void eraseFromIndex(Index& index, const std::string& key, const T* value) {
    auto it = index.find(key);
    if (it == index.end()) return;
    eraseValue(it->second, value);
    if (it->second.empty()) index.erase(it);
}

// erase hands back the next valid iterator, so the walk steps forward itself only when the entry
// stays.
template <class Index, class Dead> void compactIndex(Index& index, Dead dead) {
    for (auto it = index.begin(); it != index.end();) {
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), dead), v.end());
        it = v.empty() ? index.erase(it) : std::next(it);
    }
}

} // namespace

// Defined here, where GameObject is a complete type, because the unique_ptrs have to delete it.
SceneTree::~SceneTree() = default;

// --- slots ----------------------------------------------------------------------------------------------

ObjectHandle SceneTree::claimSlot(GameObject& object) {
    if (slots_.empty()) slots_.emplace_back(); // slot 0 names nothing
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Taken only after the table may have grown, since emplace_back can move the slots.
    Slot& slot = slots_[index];
    slot.object = &object;
    // Raised on each claim, so that a handle of the slot's earlier holder no longer matches: once
    // {3, 1} is released, the next object there gets {3, 2}.
    ++slot.generation;
    return {index, slot.generation};
}

// Leaves the generation alone, since the next claimSlot raises it. A handle of an older generation
// is ignored, so it can't free the slot of a newer object.
void SceneTree::releaseSlot(ObjectHandle handle) {
    if (handle.index >= slots_.size()) return;
    Slot& slot = slots_[handle.index];
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    freeSlots_.push_back(handle.index);
}

// inScene_ turns false at the end of destroyNow, so a handle still resolves while the object's own
// components run onDestroy, but not between then and the sweep.
GameObject* SceneTree::resolve(ObjectHandle handle) const {
    if (!handle || handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    if (slot.generation != handle.generation || !slot.object || !slot.object->inScene_) return nullptr;
    return slot.object;
}

// --- objects ----------------------------------------------------------------------------------------------

GameObject& SceneTree::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(engine_, std::move(name));
    GameObject& object = *owned;
    object.handle_ = claimSlot(object);
    object.inScene_ = true;
    objects_.push_back(std::move(owned));
    byName_[object.name_].push_back(&object);
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
    } else {
        roots_.push_back(&object);
    }
    // Born under an object already destroyed (from an onDestroy): it goes with its parent.
    if (parent && parent->destroyed_) destroyNow(&object);
    engine_.world().touchVisuals();
    return object;
}

// Expects name_ to hold the new name already. The object joins the end of that name's list, so
// objects that had the name before it are found first.
void SceneTree::onRenamed(GameObject& object, const std::string& oldName) {
    eraseFromIndex(byName_, oldName, &object);
    byName_[object.name_].push_back(&object);
}

// Untagged objects aren't indexed, so an empty old or new tag skips its half of the move.
void SceneTree::onRetagged(GameObject& object, const std::string& oldTag) {
    if (!oldTag.empty()) eraseFromIndex(byTag_, oldTag, &object);
    if (!object.tag_.empty()) byTag_[object.tag_].push_back(&object);
}

// Reads the new parent from the object, so parent_ must be set before the call. A root that stays
// a root moves to the end of the list.
void SceneTree::onReparented(GameObject& object, bool wasRoot) {
    if (wasRoot) eraseValue(roots_, &object);
    if (!object.parent_) roots_.push_back(&object);
}

GameObject* SceneTree::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (auto* o : it->second)
        if (!o->dying_ && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* SceneTree::findAny(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (auto* o : it->second)
        if (!o->dying_) return o;
    return nullptr;
}

GameObject* SceneTree::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (auto* o : it->second)
        if (!o->dying_ && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> SceneTree::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (auto* o : it->second)
        if (!o->dying_ && o->activeInHierarchy()) out.push_back(o);
    return out;
}

// --- destroys -----------------------------------------------------------------------------------------------

void SceneTree::destroy(GameObject* object, float delay) {
    // A delayed destroy leaves dying_ unset, so the object can still be found while it waits and a
    // later call may queue an earlier end. The entry that falls due first wins, and applyDestroys
    // drops the other.
    if (!object || object->dying_) return;
    if (delay <= 0.0f) {
        object->dying_ = true;
        destroys_.push_back({object->handle_, time_.sceneTime});
    } else {
        destroys_.push_back({object->handle_, time_.sceneTime + delay});
    }
}

void SceneTree::destroy(Component* component) {
    if (!component || component->dying_) return;
    component->dying_ = true;
    componentDestroys_.push_back(component);
}

// destroyed_ is set before the call, so that an onDestroy which leads back here doesn't run a
// second time.
void SceneTree::retire(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    c.onDestroy();
    c.dying_ = true;
}

void SceneTree::destroyNow(GameObject* object) {
    // A second call does nothing, which the last loop below relies on when it meets children
    // already taken down.
    if (object->destroyed_ || !object->inScene_) return;
    object->destroyed_ = true;
    object->dying_ = true;
    // Children first, so that every component sees its object whole in onDestroy. A copy of the
    // list, because an onDestroy may move a child elsewhere (it then lives on) or add one.
    const std::vector<GameObject*> children = object->children_;
    for (auto* child : children)
        if (child->parent_ == object) destroyNow(child);
    // By index, with the size read afresh each time, because an onDestroy may add components.
    for (size_t i = 0; i < object->components_.size(); ++i) retire(*object->components_[i]);
    // Catches children added while the onDestroy calls above ran.
    for (size_t i = 0; i < object->children_.size(); ++i) destroyNow(object->children_[i]);
    object->inScene_ = false;
}

bool SceneTree::applyDestroys(std::vector<Component*>& deadComponents) {
    bool any = false;
    // An onDestroy may queue further destroys; those due now are applied in this same pass. Entries
    // are read by index because the queues grow while they are applied.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < destroys_.size(); ++i) {
            const ObjectHandle handle = destroys_[i].object;
            if (!handle || time_.sceneTime + kTimeEpsilon < destroys_[i].at) continue;
            // Cleared so that the next pass doesn't take the entry again. The handle was copied
            // first because destroyNow may grow the queue and move its entries.
            destroys_[i].object = {};
            if (GameObject* object = resolve(handle)) destroyNow(object);
            progress = true;
        }
        for (size_t i = 0; i < componentDestroys_.size(); ++i) {
            Component* c = componentDestroys_[i];
            if (c->destroyed_) continue;
            if (c->owner_->inScene_) retire(*c);
            // Set here as well for a component whose object has already left the scene; otherwise
            // each pass would count it as progress and the loop would not end.
            c->destroyed_ = true;
            progress = true;
        }
        any = any || progress;
    }
    if (!any) return false;
    // Also drops later-due entries of objects that went down with a parent or an earlier destroy.
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [this](const PendingDestroy& d) { return !resolve(d.object); }),
                    destroys_.end());
    deadComponents = std::move(componentDestroys_);
    componentDestroys_.clear();
    return true;
}

void SceneTree::sweep(const std::vector<Component*>& deadComponents) {
    // Components removed on their own (their object lives on).
    for (auto* c : deadComponents) {
        // Reads the owner, so this has to run before objects are freed. Components of a dead
        // object are left to go with it.
        auto& list = c->owner_->components_;
        if (c->owner_->inScene_)
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
    }
    // Objects: drop dead ones from the indexes and from their living parents, then free them.
    auto deadObject = [](const GameObject* o) { return !o->inScene_; };
    // The test reads inScene_ through the stored pointers, so these lists must be cleaned before
    // objects_ lets go of the objects.
    compactIndex(byName_, deadObject);
    compactIndex(byTag_, deadObject);
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), deadObject), roots_.end());
    for (auto& o : objects_)
        if (o->inScene_) {
            auto& ch = o->children_;
            ch.erase(std::remove_if(ch.begin(), ch.end(), deadObject), ch.end());
        }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [this](const auto& o) {
                                      if (o->inScene_) return false;
                                      // The handle is read while the object still exists;
                                      // remove_if tests each element once, so each slot is
                                      // released once.
                                      releaseSlot(o->handle_);
                                      return true;
                                  }),
                   objects_.end());
}

// Frees nothing and leaves inScene_ true, so handles of these objects resolve until clear().
void SceneTree::destroyAll() {
    // By index: an onDestroy may create objects, and those go with the scene too.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        o.destroyed_ = true;
        o.dying_ = true;
        for (size_t k = 0; k < o.components_.size(); ++k) retire(*o.components_[k]);
    }
}

// Runs no onDestroy itself, so destroyAll has to come first. slots_ keeps its generations, so that
// a handle from the old scene doesn't match an object of the next.
void SceneTree::clear() {
    destroys_.clear();
    componentDestroys_.clear();
    byName_.clear();
    byTag_.clear();
    roots_.clear();
    for (const auto& o : objects_) releaseSlot(o->handle_);
    objects_.clear();
}

// Entries with a cleared handle don't count. With until at 5.0 and entries due at 3.2 and 7.0 the
// result is 3.2.
double SceneTree::earliestDestroy(double until) const {
    for (const auto& d : destroys_)
        if (d.object) until = std::min(until, d.at);
    return until;
}

} // namespace scene
