#include "scene/SceneFile.h"

#include "scene/ComponentConfig.h"
#include "scene/ComponentRegistry.h"
#include "scene/Engine.h"

namespace scene {
namespace {

class NoObjects : public ObjectResolver {
public:
    GameObject* resolve(const std::string&) const override { return nullptr; }
};

Vec3 readVec3(const std::string& where, const nlohmann::json& j, const char* key, Vec3 fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw LoadError(where + ": '" + key + "' must be three numbers");
    return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

LandscapePlacement readLandscape(const std::string& where, const nlohmann::json& j) {
    if (!j.is_object()) throw LoadError(where + ": must be an object");
    LandscapePlacement p;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Vec3 v = readVec3(where, j, it.key().c_str(), Vec3(0.0f));
        if (it.key() == "position") p.position = v;
        else if (it.key() == "rotation") p.rotation = v;
        else if (it.key() == "scale") p.scale = v;
        else throw LoadError(where + ": unknown field '" + it.key() + "'");
    }
    return p;
}

std::unique_ptr<ObjectDesc> parseObject(const std::string& file, const nlohmann::json& j, Engine& engine) {
    if (!j.is_object()) throw LoadError(file + ": an object must be a JSON object");
    auto desc = std::make_unique<ObjectDesc>();
    if (!j.contains("name") || !j["name"].is_string()) throw LoadError(file + ": an object has no name");
    desc->name = j["name"].get<std::string>();
    const std::string where = file + ": object '" + desc->name + "'";
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"name",  "tag",        "active",   "position", "rotation",
                                      "scale", "landscape", "components", "children"};
        bool ok = false;
        for (auto* k : known) ok = ok || it.key() == k;
        if (!ok) throw LoadError(where + ": unknown field '" + it.key() + "'");
    }
    if (j.contains("tag")) desc->tag = j["tag"].get<std::string>();
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) throw LoadError(where + ": 'active' must be true or false");
        desc->active = j["active"].get<bool>();
    }
    desc->position = readVec3(where, j, "position", desc->position);
    desc->rotation = readVec3(where, j, "rotation", desc->rotation);
    desc->scale = readVec3(where, j, "scale", desc->scale);
    if (j.contains("landscape")) desc->landscape = readLandscape(where + ": landscape", j["landscape"]);
    if (j.contains("components")) {
        if (!j["components"].is_array()) throw LoadError(where + ": 'components' must be a list");
        for (const auto& c : j["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw LoadError(where + ": a component needs a type");
            ComponentDesc cd;
            cd.type = c["type"].get<std::string>();
            cd.fields = c;
            if (c.contains("enabled")) cd.enabled = c["enabled"].get<bool>();
            auto& registry = ComponentRegistry::instance();
            if (!registry.knows(cd.type)) throw LoadError(where + ": unknown component '" + cd.type + "'");
            auto probe = registry.create(cd.type);
            if (std::unique_ptr<Component>(probe->clone())) {
                // An engine part: configure it now, once, so that every copy is a plain copy.
                NoObjects none;
                ComponentConfig config(cd.fields, none, engine, where + ": component '" + cd.type + "'");
                probe->configure(config);
                config.checkAllRead();
                probe->setEnabled(cd.enabled);
                cd.prototype = std::move(probe);
            }
            desc->components.push_back(std::move(cd));
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) throw LoadError(where + ": 'children' must be a list");
        for (const auto& c : j["children"]) desc->children.push_back(parseObject(file, c, engine));
    }
    return desc;
}

nlohmann::json parseJson(const std::string& file, const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw LoadError(file + ": not valid JSON: " + e.what());
    }
}

} // namespace

std::vector<std::unique_ptr<ObjectDesc>> parseSceneFile(const std::string& file, const std::string& text,
                                                        Engine& engine) {
    const auto doc = parseJson(file, text);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw LoadError(file + ": a scene file holds an \"objects\" list");
    std::vector<std::unique_ptr<ObjectDesc>> out;
    for (const auto& o : doc["objects"]) out.push_back(parseObject(file, o, engine));
    return out;
}

std::unique_ptr<ObjectDesc> parseTemplateFile(const std::string& file, const std::string& text, Engine& engine) {
    const auto doc = parseJson(file, text);
    if (!doc.is_object() || !doc.contains("root")) throw LoadError(file + ": a template file holds a \"root\" object");
    return parseObject(file, doc["root"], engine);
}

} // namespace scene
