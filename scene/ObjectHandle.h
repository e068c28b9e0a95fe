#pragma once
// A name for a scene object that is safe to keep after the object is gone: a slot of the scene
// tree and the generation of that slot. The tree answers nullptr for a handle whose object was
// freed, even when a newer object took the slot.
#include <cstdint>

namespace scene {

struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: no object

    explicit operator bool() const { return generation != 0; }
    // Unique over the run: a slot's generation only grows.
    std::uint64_t packed() const { return (static_cast<std::uint64_t>(generation) << 32) | index; }
    friend bool operator==(ObjectHandle a, ObjectHandle b) {
        return a.index == b.index && a.generation == b.generation;
    }
    friend bool operator!=(ObjectHandle a, ObjectHandle b) { return !(a == b); }
};

} // namespace scene
