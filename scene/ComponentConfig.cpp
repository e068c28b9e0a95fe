/*
 * Turns the JSON fields of one component into typed values. A component's configure calls the
 * readers; they fetch the field through take, which notes the key in read_, then check its kind
 * and range before storing it. A wrong value ends in fail, which throws LoadError with the context
 * in front. checkAllRead compares the fields with read_, so it has to run after configure, when
 * every known key has been asked for.
 */
#include "scene/ComponentConfig.h"

#include "scene/AudioSource.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"
#include "scene/TextLabel.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace scene {

// Does not mark the field as read: a key that is only tested here still counts as unknown in
// checkAllRead.
bool ComponentConfig::has(const char* key) const {
    return fields_.contains(key);
}

std::optional<float> finiteFloat(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    // Checked as a double, before narrowing, because converting a value beyond the float range is
    // undefined. 1e39 is refused, the largest float being about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> boundedInt(const nlohmann::json& value) {
    // The unsigned case comes first because is_number_integer also holds for unsigned values, and
    // reading a huge one as int64 would wrap to a negative number that passes the range check.
    // 3000000000 is refused here; 3.0 is stored as a floating-point number and is refused below.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!value.is_number_integer()) return std::nullopt;
    const auto i = value.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

// The fields, the resolver and the engine are held by reference and must outlive this object; only
// the context text is its own.
ComponentConfig::ComponentConfig(const nlohmann::json& fields, const ObjectResolver& resolver, Engine& engine,
                                 std::string context)
    : fields_(fields), resolver_(resolver), engine_(engine), context_(std::move(context)) {}

const char* describe(SceneFileFault fault) {
    switch (fault) {
    case SceneFileFault::NotFound:
        return "not found";
    case SceneFileFault::Unreadable:
        return "cannot be read";
    case SceneFileFault::NotJson:
        return "not valid JSON";
    case SceneFileFault::TooDeep:
        return "nested too deep";
    case SceneFileFault::Malformed:
        return "malformed";
    case SceneFileFault::UnknownField:
        return "unknown field";
    case SceneFileFault::UnknownComponent:
        return "unknown component";
    case SceneFileFault::BadValue:
        return "bad value";
    case SceneFileFault::BadReference:
        return "bad reference";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new fault lacks a text.
    return "fault";
}

void ComponentConfig::fail(const std::string& key, const std::string& why) const {
    fail(SceneFileFault::BadValue, key, why);
}

// Never returns, which is why the readers can use a value right after their check. Context C and
// key size give "C: field 'size': expected 3 numbers".
void ComponentConfig::fail(SceneFileFault fault, const std::string& key, const std::string& why) const {
    throw LoadError(fault, context_ + ": field '" + key + "': " + why);
}

const nlohmann::json* ComponentConfig::take(const char* key) {
    auto it = fields_.find(key);
    if (it == fields_.end()) return nullptr;
    // Noted before the value is checked. An absent key is not noted, and a JSON null counts as
    // present. The returned pointer leads into fields_ and lives as long as that JSON.
    read_.insert(key);
    return &*it;
}

// Hands out the value unchecked but marks it as read, so checking its shape is up to the caller.
const nlohmann::json* ComponentConfig::raw(const char* key) {
    return take(key);
}

void ComponentConfig::read(const char* key, float& out) {
    if (auto* v = take(key)) {
        const auto f = finiteFloat(*v);
        if (!f) fail(key, "expected a number in the range of a float");
        out = *f;
    }
}

void ComponentConfig::read(const char* key, int& out) {
    if (auto* v = take(key)) {
        const auto i = boundedInt(*v);
        if (!i) fail(key, "expected a 32-bit integer");
        out = *i;
    }
}

void ComponentConfig::read(const char* key, bool& out) {
    if (auto* v = take(key)) {
        if (!v->is_boolean()) fail(key, "expected true or false");
        out = v->get<bool>();
    }
}

void ComponentConfig::read(const char* key, std::string& out) {
    if (auto* v = take(key)) {
        if (!v->is_string()) fail(key, "expected a text");
        out = v->get<std::string>();
    }
}

void ComponentConfig::read(const char* key, std::vector<std::string>& out) {
    if (auto* v = take(key)) {
        if (!v->is_array()) fail(key, "expected a list of texts");
        // The file's list replaces the default rather than adding to it; an empty list leaves out
        // empty.
        out.clear();
        for (const auto& item : *v) {
            if (!item.is_string()) fail(key, "expected a list of texts");
            out.push_back(item.get<std::string>());
        }
    }
}

namespace {

// Writes N floats in a row from out, relying on the vector's components lying next to each other
// from x on. The length must match exactly: [1, 2] for a Vec3 throws. A bad later number throws
// with the earlier ones already written.
template <int N>
void readVector(ComponentConfig& config, const nlohmann::json* v, const char* key, float* out) {
    if (!v->is_array() || v->size() != N) config.fail(key, "expected " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        const auto f = finiteFloat((*v)[static_cast<size_t>(i)]);
        if (!f) config.fail(key, "expected numbers in the range of a float");
        out[i] = *f;
    }
}

} // namespace

void ComponentConfig::read(const char* key, Vec2& out) {
    if (auto* v = take(key)) readVector<2>(*this, v, key, &out.x);
}
void ComponentConfig::read(const char* key, Vec3& out) {
    if (auto* v = take(key)) readVector<3>(*this, v, key, &out.x);
}
void ComponentConfig::read(const char* key, Vec4& out) {
    if (auto* v = take(key)) readVector<4>(*this, v, key, &out.x);
}

void ComponentConfig::object(const char* key, GameObject*& out) {
    if (auto* v = take(key)) {
        // An explicit null clears the reference, whereas an absent field keeps what out held.
        if (v->is_null()) {
            out = nullptr;
            return;
        }
        if (!v->is_string()) fail(key, "expected an object name");
        GameObject* o = resolver_.resolve(v->get<std::string>());
        if (!o)
            fail(SceneFileFault::BadReference, key,
                 "no object named '" + v->get<std::string>() + "' in this file");
        out = o;
    }
}

// Goes through object() with a local pointer, so an absent field and a null both leave out as it
// was. The TextLabel must already be attached to the named object when this runs.
void ComponentConfig::label(const char* key, TextLabel*& out) {
    GameObject* o = nullptr;
    object(key, o);
    if (!o) return;
    out = o->getComponent<TextLabel>();
    if (!out) fail(SceneFileFault::BadReference, key, "object '" + o->name() + "' has no TextLabel");
}

// Follows the same rules as label(), with an AudioSource.
void ComponentConfig::sound(const char* key, AudioSource*& out) {
    GameObject* o = nullptr;
    object(key, o);
    if (!o) return;
    out = o->getComponent<AudioSource>();
    if (!out) fail(SceneFileFault::BadReference, key, "object '" + o->name() + "' has no AudioSource");
}

// Loads the template during configuration. Unlike object(), it refuses null, since only a text is
// accepted.
void ComponentConfig::tmpl(const char* key, const Template*& out) {
    if (auto* v = take(key)) {
        if (!v->is_string()) fail(key, "expected a template path");
        const Template* t = engine_.loader().loadTemplate(v->get<std::string>());
        if (!t) fail(SceneFileFault::BadReference, key, "no template '" + v->get<std::string>() + "'");
        out = t;
    }
}

void ComponentConfig::checkAllRead() const {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        // These two keys may stand in any component's fields without its configure reading them.
        if (it.key() == "type" || it.key() == "enabled") continue;
        // A key read only under some condition fails the load whenever the condition is not met,
        // so configure should ask for its keys regardless of their values.
        if (!read_.count(it.key()))
            throw LoadError(SceneFileFault::UnknownField, context_ + ": unknown field '" + it.key() + "'");
    }
}

} // namespace scene
