/*
 * Turns the JSON text of a scene or template into a tree of ObjectDesc, refusing the file at the
 * first fault found. Both entry points run the same layers: parseJson reads the text under a depth
 * limit, parseObject checks and converts an object and then its children, guarded turns leftover
 * JSON library exceptions into LoadError, and answer turns a LoadError into a failed result.
 * Components whose type can be cloned are configured here into prototypes; the others keep just
 * their fields, to be configured when objects are built.
 */
#include "scene/SceneFile.h"

#include "scene/ComponentConfig.h"
#include "scene/ComponentRegistry.h"
#include "scene/Engine.h"

namespace scene {
namespace {

// Far deeper than any scene needs; keeps hostile files from exhausting the stack of the loaders,
// which walk object trees recursively.
constexpr int kMaxJsonDepth = 64;
// Counted from 1 at a root object. A level of children takes two JSON levels, the object and the
// list around it, so object level 24 lies about 48 deep and leaves room under the JSON limit for
// component fields.
constexpr int kMaxObjectDepth = 24;

// Answers every name with null while prototypes are configured: no object of the file exists yet,
// and a prototype is shared by copies that have different objects.
class NoObjects : public ObjectResolver {
public:
    GameObject* resolve(const std::string&) const override { return nullptr; }
};

Vec3 readVec3(const std::string& where, const nlohmann::json& j, const char* key, Vec3 fallback) {
    // The check must come before j[key]: on a const JSON value, asking for an absent key is
    // undefined. A key that is present but null is a fault, not a reason to use the fallback.
    if (!j.contains(key)) return fallback;
    const auto& v = j[key];
    Vec3 out{0.0f};
    for (int i = 0; i < 3; ++i) {
        const auto f = v.is_array() && v.size() == 3 ? finiteFloat(v[static_cast<size_t>(i)]) : std::nullopt;
        if (!f)
            throw LoadError(SceneFileFault::BadValue,
                            where + ": '" + key + "' must be three numbers in the range of a float");
        out[i] = *f;
    }
    return out;
}

// Walks the keys that are present, so the zero fallback given to readVec3 is not used, and a part
// left out stays nullopt, which tells the loader to keep the object's normal value for it.
LandscapePlacement readLandscape(const std::string& where, const nlohmann::json& j) {
    if (!j.is_object()) throw LoadError(SceneFileFault::Malformed, where + ": must be an object");
    LandscapePlacement p;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Vec3 v = readVec3(where, j, it.key().c_str(), Vec3(0.0f));
        if (it.key() == "position")
            p.position = v;
        else if (it.key() == "rotation")
            p.rotation = v;
        else if (it.key() == "scale")
            p.scale = v;
        else
            throw LoadError(SceneFileFault::UnknownField, where + ": unknown field '" + it.key() + "'");
    }
    return p;
}

std::unique_ptr<ObjectDesc> parseObject(const std::string& file, const nlohmann::json& j, Engine& engine,
                                        int depth) {
    if (!j.is_object())
        throw LoadError(SceneFileFault::Malformed, file + ": an object must be a JSON object");
    auto desc = std::make_unique<ObjectDesc>();
    // The name is read first because the messages of the later checks quote it.
    if (!j.contains("name") || !j["name"].is_string())
        throw LoadError(SceneFileFault::Malformed, file + ": an object has no name");
    desc->name = j["name"].get<std::string>();
    const std::string where = file + ": object '" + desc->name + "'";
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A misspelt key is refused rather than ignored. A new field has to be added to this list
        // as well as read below, or files that use it fail to load.
        static const char* known[] = {"name",  "tag",       "active",     "position", "rotation",
                                      "scale", "landscape", "components", "children"};
        bool ok = false;
        for (auto* k : known) ok = ok || it.key() == k;
        if (!ok) throw LoadError(SceneFileFault::UnknownField, where + ": unknown field '" + it.key() + "'");
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string())
            throw LoadError(SceneFileFault::Malformed, where + ": 'tag' must be a text");
        desc->tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean())
            throw LoadError(SceneFileFault::Malformed, where + ": 'active' must be true or false");
        desc->active = j["active"].get<bool>();
    }
    desc->position = readVec3(where, j, "position", desc->position);
    desc->rotation = readVec3(where, j, "rotation", desc->rotation);
    desc->scale = readVec3(where, j, "scale", desc->scale);
    if (j.contains("landscape")) desc->landscape = readLandscape(where + ": landscape", j["landscape"]);
    if (j.contains("components")) {
        if (!j["components"].is_array())
            throw LoadError(SceneFileFault::Malformed, where + ": 'components' must be a list");
        for (const auto& c : j["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw LoadError(SceneFileFault::Malformed, where + ": a component needs a type");
            ComponentDesc cd;
            cd.type = c["type"].get<std::string>();
            cd.fields = c;
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean())
                    throw LoadError(SceneFileFault::Malformed,
                                    where + ": component '" + cd.type + "': 'enabled' must be true or false");
                cd.enabled = c["enabled"].get<bool>();
            }
            const ComponentRegistry& registry = engine.registry();
            if (!registry.knows(cd.type))
                throw LoadError(SceneFileFault::UnknownComponent,
                                where + ": unknown component '" + cd.type + "'");
            // The probe tells the two kinds of component apart: clone() gives null for a game
            // component, which is then configured per copy. The trial copy is freed at once by the
            // unique_ptr around it.
            auto probe = registry.create(cd.type);
            if (std::unique_ptr<Component>(probe->clone())) {
                // An engine part: configure it now, once, so that every copy is a plain copy.
                NoObjects none;
                ComponentConfig config(cd.fields, none, engine, where + ": component '" + cd.type + "'");
                probe->configure(config);
                config.checkAllRead();
                // Set on the prototype, since attachComponents sets the flag on game components
                // and leaves clones as they come.
                probe->setEnabled(cd.enabled);
                cd.prototype = std::move(probe);
            }
            desc->components.push_back(std::move(cd));
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array())
            throw LoadError(SceneFileFault::Malformed, where + ": 'children' must be a list");
        // An object at level 24 may carry an empty list; a child in it would be level 25 and is
        // refused.
        if (depth >= kMaxObjectDepth && !j["children"].empty())
            throw LoadError(SceneFileFault::TooDeep, where + ": children nest deeper than " +
                                                         std::to_string(kMaxObjectDepth) + " levels");
        for (const auto& c : j["children"]) desc->children.push_back(parseObject(file, c, engine, depth + 1));
    }
    return desc;
}

nlohmann::json parseJson(const std::string& file, const std::string& text) {
    // Called by the parser as it goes, so a file that nests too deep is stopped during parsing,
    // before the recursive walk in parseObject sees it. The LoadError is no JSON exception and
    // passes the catch below.
    const auto limitDepth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth)
            throw LoadError(SceneFileFault::TooDeep,
                            file + ": nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    };
    try {
        return nlohmann::json::parse(text, limitDepth);
    } catch (const nlohmann::json::exception& e) {
        // Syntax faults, and numbers no double can hold (1e400).
        throw LoadError(SceneFileFault::NotJson, file + ": not valid JSON: " + e.what());
    }
}

// Whatever a check above missed still ends as a load error naming the file.
template <class F> auto guarded(const std::string& file, F&& parse) {
    try {
        return parse();
    } catch (const nlohmann::json::exception& e) {
        throw LoadError(SceneFileFault::BadValue, file + ": " + e.what());
    }
}

// The one door out of the reader: whatever it threw becomes the answer's reason and message.
template <class T, class F> base::Result<T, SceneFileFault> answer(F&& read) {
    // A plain value returned by read becomes a successful result here; exceptions other than
    // LoadError pass through to the caller.
    try {
        return read();
    } catch (const LoadError& e) {
        return base::Result<T, SceneFileFault>::fail(e.fault(), e.what());
    }
}

} // namespace

SceneFileResult<std::vector<std::unique_ptr<ObjectDesc>>>
parseSceneFile(const std::string& file, const std::string& text, Engine& engine) {
    return answer<std::vector<std::unique_ptr<ObjectDesc>>>([&] {
        const auto doc = parseJson(file, text);
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw LoadError(SceneFileFault::Malformed, file + ": a scene file holds an \"objects\" list");
        return guarded(file, [&] {
            std::vector<std::unique_ptr<ObjectDesc>> out;
            for (const auto& o : doc["objects"]) out.push_back(parseObject(file, o, engine, 1));
            return out;
        });
    });
}

SceneFileResult<std::unique_ptr<ObjectDesc>> parseTemplateFile(const std::string& file,
                                                               const std::string& text, Engine& engine) {
    return answer<std::unique_ptr<ObjectDesc>>([&] {
        const auto doc = parseJson(file, text);
        if (!doc.is_object() || !doc.contains("root"))
            throw LoadError(SceneFileFault::Malformed, file + ": a template file holds a \"root\" object");
        return guarded(file, [&] { return parseObject(file, doc["root"], engine, 1); });
    });
}

} // namespace scene
