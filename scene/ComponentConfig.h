#pragma once
// The fields of one component as a scene or template file gives them. A component reads what it
// knows; whatever it leaves unread is an unknown field and fails the load.
#include "scene/Math.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace scene {

class GameObject;
class Template;
class Engine;
class TextLabel;
class AudioSource;

// Why a scene or template file does not load.
enum class SceneFileFault {
    NotFound,         // no such file under the asset root
    Unreadable,       // the file exists but cannot be read
    NotJson,          // a syntax fault, or a number no double holds
    TooDeep,          // JSON or objects nested past the limits
    Malformed,        // the shape is wrong: no object list, an object with no name, a field of the wrong kind
    UnknownField,     // a field nobody reads
    UnknownComponent, // a component type the engine's registry does not know
    BadValue,         // a field's value is out of range or of the wrong kind
    BadReference,     // an object or template a field names is not there
};
const char* describe(SceneFileFault fault);

// Thrown inside the scene file reader and the component configuration it runs; the reader answers
// with a result (SceneFile.h), and only the scene load of an engine passes it on.
class LoadError : public std::runtime_error {
public:
    LoadError(SceneFileFault fault, const std::string& message)
        : std::runtime_error(message), fault_(fault) {}
    SceneFileFault fault() const { return fault_; }

private:
    SceneFileFault fault_;
};

// A JSON number as the engine stores it: finite and inside the type's range, else nullopt.
std::optional<float> finiteFloat(const nlohmann::json& value);
std::optional<int> boundedInt(const nlohmann::json& value);

class ObjectResolver {
public:
    virtual ~ObjectResolver() = default;
    // Object by name within the file being loaded; nullptr when absent.
    virtual GameObject* resolve(const std::string& name) const = 0;
};

class ComponentConfig {
public:
    ComponentConfig(const nlohmann::json& fields, const ObjectResolver& resolver, Engine& engine,
                    std::string context);

    bool has(const char* key) const;
    // Each reader leaves `out` untouched when the field is absent.
    void read(const char* key, float& out);
    void read(const char* key, int& out);
    void read(const char* key, bool& out);
    void read(const char* key, std::string& out);
    void read(const char* key, std::vector<std::string>& out);
    void read(const char* key, Vec2& out);
    void read(const char* key, Vec3& out);
    void read(const char* key, Vec4& out);
    // References: the value names an object of the same file, or a template by resource path.
    void object(const char* key, GameObject*& out);
    void label(const char* key, TextLabel*& out);   // the named object's text label
    void sound(const char* key, AudioSource*& out); // the named object's sound
    void tmpl(const char* key, const Template*& out);
    const nlohmann::json* raw(const char* key);

    // Throws LoadError naming the file, the object and the first field nobody read.
    void checkAllRead() const;
    [[noreturn]] void fail(const std::string& key, const std::string& why) const;
    [[noreturn]] void fail(SceneFileFault fault, const std::string& key, const std::string& why) const;
    Engine& engine() const { return engine_; }

private:
    const nlohmann::json* take(const char* key);
    const nlohmann::json& fields_;
    const ObjectResolver& resolver_;
    Engine& engine_;
    std::string context_;
    std::set<std::string> read_;
};

} // namespace scene
