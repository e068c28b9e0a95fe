#include "scene/ComponentConfig.h"

#include "scene/AudioSource.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"
#include "scene/TextLabel.h"

namespace scene {

ComponentConfig::ComponentConfig(const nlohmann::json& fields, const ObjectResolver& resolver, Engine& engine,
                                 std::string context)
    : fields_(fields), resolver_(resolver), engine_(engine), context_(std::move(context)) {}

void ComponentConfig::fail(const std::string& key, const std::string& why) const {
    throw LoadError(context_ + ": field '" + key + "': " + why);
}

const nlohmann::json* ComponentConfig::take(const char* key) {
    auto it = fields_.find(key);
    if (it == fields_.end()) return nullptr;
    read_.insert(key);
    return &*it;
}

const nlohmann::json* ComponentConfig::raw(const char* key) { return take(key); }

void ComponentConfig::read(const char* key, float& out) {
    if (auto* v = take(key)) {
        if (!v->is_number()) fail(key, "expected a number");
        out = v->get<float>();
    }
}

void ComponentConfig::read(const char* key, int& out) {
    if (auto* v = take(key)) {
        if (!v->is_number_integer()) fail(key, "expected an integer");
        out = v->get<int>();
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

namespace {

template <int N> void readVector(ComponentConfig& config, const nlohmann::json* v, const char* key, float* out) {
    if (!v->is_array() || v->size() != N) config.fail(key, "expected " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!(*v)[static_cast<size_t>(i)].is_number()) config.fail(key, "expected numbers");
        out[i] = (*v)[static_cast<size_t>(i)].get<float>();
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
        if (v->is_null()) {
            out = nullptr;
            return;
        }
        if (!v->is_string()) fail(key, "expected an object name");
        GameObject* o = resolver_.resolve(v->get<std::string>());
        if (!o) fail(key, "no object named '" + v->get<std::string>() + "' in this file");
        out = o;
    }
}

void ComponentConfig::label(const char* key, TextLabel*& out) {
    GameObject* o = nullptr;
    object(key, o);
    if (!o) return;
    out = o->getComponent<TextLabel>();
    if (!out) fail(key, "object '" + o->name() + "' has no TextLabel");
}

void ComponentConfig::sound(const char* key, AudioSource*& out) {
    GameObject* o = nullptr;
    object(key, o);
    if (!o) return;
    out = o->getComponent<AudioSource>();
    if (!out) fail(key, "object '" + o->name() + "' has no AudioSource");
}

void ComponentConfig::tmpl(const char* key, const Template*& out) {
    if (auto* v = take(key)) {
        if (!v->is_string()) fail(key, "expected a template path");
        const Template* t = engine_.loadTemplate(v->get<std::string>());
        if (!t) fail(key, "no template '" + v->get<std::string>() + "'");
        out = t;
    }
}

void ComponentConfig::checkAllRead() const {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled") continue;
        if (!read_.count(it.key())) throw LoadError(context_ + ": unknown field '" + it.key() + "'");
    }
}

} // namespace scene
