#pragma once
// One tile the last census found free on a side that can be played.
#include <optional>
#include <string>

namespace scene {
class GameObject;
}

class FreePair {
public:
    int x = 0;      // column
    int y = 0;      // layer
    int z = 0;      // row
    int id = 0;     // face
    int number = 0; // tile number
    scene::GameObject* block = nullptr;
    bool free = false;                   // paired by the census
    std::optional<std::string> position; // "front" or "back", set by the hint
};
