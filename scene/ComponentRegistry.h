#pragma once
// Maps component type names, as scene files write them, to the classes. Each engine owns one, made
// with the engine's own parts; the game adds its components to it, tests add probes to theirs.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace scene {

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    ComponentRegistry();

    template <class T> void add(const std::string& typeName) {
        factories_[typeName] = [] { return std::make_unique<T>(); };
    }
    // For components built with what they need handed in (the game's session, a service).
    void add(const std::string& typeName, Factory factory) { factories_[typeName] = std::move(factory); }
    std::unique_ptr<Component> create(const std::string& typeName) const;
    bool knows(const std::string& typeName) const { return factories_.count(typeName) != 0; }

private:
    std::map<std::string, Factory> factories_;
};

} // namespace scene
