/*
 * Reads named key-framed clips from configuration and plays them one at a time on an object and
 * its descendants. Parsing sorts each track's keys by time, an order that sampling relies on.
 * play() writes the pose at time zero and advance() moves the time on; both go through apply(),
 * which samples the tracks and writes local transforms or the active flag. The playing clip is a
 * pointer into the clip map, so adding a clip ends playback.
 */
#include "scene/Animation.h"

#include "scene/ComponentConfig.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"
#include "scene/Log.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace scene {
namespace {

AnimationClip parseClip(ComponentConfig& config, const nlohmann::json& j) {
    // Parsing counts on fail() not returning: *keyTime, for one, is read straight after its check.
    auto bad = [&](const std::string& why) { config.fail("clips", why); };
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) bad("a clip needs a name");
    AnimationClip clip;
    clip.name = j["name"].get<std::string>();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "length" && it.key() != "easing" && it.key() != "tracks")
            bad("clip '" + clip.name + "': unknown field '" + it.key() + "'");
    if (j.contains("easing")) {
        const std::string e = j["easing"].is_string() ? j["easing"].get<std::string>() : "";
        if (e == "easeInOut")
            clip.easing = Easing::EaseInOut;
        else if (e != "linear")
            bad("clip '" + clip.name + "': easing must be linear or easeInOut");
    }
    // Starting from zero gives a clip without tracks the length 0, which play() finishes at once.
    float lastKey = 0.0f;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) bad("clip '" + clip.name + "': tracks must be a list");
        for (const auto& t : j["tracks"]) {
            AnimationTrack track;
            if (!t.is_object() || !t.contains("property") || !t["property"].is_string())
                bad("clip '" + clip.name + "': a track needs a property");
            if (t.contains("target")) {
                if (!t["target"].is_string())
                    bad("clip '" + clip.name + "': a track's target is an object name");
                track.target = t["target"].get<std::string>();
            }
            const std::string p = t["property"].get<std::string>();
            using P = AnimationTrack::Property;
            if (p == "position")
                track.property = P::Position;
            else if (p == "rotation")
                track.property = P::Rotation;
            else if (p == "scale")
                track.property = P::Scale;
            else if (p == "visible")
                track.property = P::Visible;
            else
                bad("clip '" + clip.name + "': unknown property '" + p + "'");
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                bad("clip '" + clip.name + "': a track needs keys");
            for (const auto& k : t["keys"]) {
                const auto keyTime = k.is_array() && k.size() == 2 ? finiteFloat(k[0]) : std::nullopt;
                if (!keyTime) bad("clip '" + clip.name + "': a key is [time, value]");
                const float time = *keyTime;
                lastKey = std::max(lastKey, time);
                if (track.property == P::Visible) {
                    if (!k[1].is_boolean()) bad("clip '" + clip.name + "': visible keys take true or false");
                    track.visibility.push_back({time, k[1].get<bool>()});
                } else {
                    Vec3 value{0.0f};
                    if (!k[1].is_array() || k[1].size() != 3)
                        bad("clip '" + clip.name + "': keys take [x, y, z]");
                    for (int i = 0; i < 3; ++i) {
                        const auto f = finiteFloat(k[1][static_cast<size_t>(i)]);
                        if (!f) bad("clip '" + clip.name + "': keys take [x, y, z] in the range of a float");
                        value[i] = *f;
                    }
                    track.keys.push_back({time, value});
                }
            }
            // Keys may be listed in any order, but sample() takes the front as the earliest and
            // the back as the latest.
            std::sort(track.keys.begin(), track.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
            std::sort(track.visibility.begin(), track.visibility.end(),
                      [](auto& a, auto& b) { return a.time < b.time; });
            clip.tracks.push_back(std::move(track));
        }
    }
    // Without a length the clip ends at the latest key of its tracks. A given length may differ: a
    // linear clip with its last key at 2 and length 3 holds that value for the final second.
    clip.length = lastKey;
    if (j.contains("length")) {
        const auto length = finiteFloat(j["length"]);
        if (!length) bad("clip '" + clip.name + "': length must be a number in the range of a float");
        clip.length = *length;
    }
    return clip;
}

// Needs at least one key, sorted by time. Outside the keys the nearest end value holds; between
// two keys the value is blended linearly, so with keys at 1 and 3 a t of 1.5 mixes in 0.25 of the
// later one.
Vec3 sample(const std::vector<VecKey>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return glm::mix(keys[i - 1].value, keys[i].value, f);
        }
    }
    return keys.back().value;
}

// Steps instead of blending: the latest key reached decides, and before the first key its value
// already holds.
bool sampleVisible(const std::vector<BoolKey>& keys, float t) {
    bool v = keys.front().value;
    for (const auto& k : keys)
        if (k.time <= t) v = k.value;
    return v;
}

} // namespace

void Animation::configure(ComponentConfig& config) {
    if (const auto* clips = config.raw("clips")) {
        if (!clips->is_array()) config.fail("clips", "expected a list of clips");
        for (const auto& c : *clips) addClip(parseClip(config, c));
    }
}

// A clip of the same name is overwritten in place, right under the pointer that playback may hold,
// so playback is dropped whichever clip was running.
void Animation::addClip(AnimationClip clip) {
    std::string name = clip.name;
    clips_[name] = std::move(clip);
    playing_ = nullptr;
}

bool Animation::hasClip(const std::string& name) const {
    return clips_.count(name) != 0;
}

// The static empty string lets a reference be returned when nothing plays.
const std::string& Animation::currentClip() const {
    static const std::string none;
    return playing_ ? playing_->name : none;
}

// An unknown name is logged and leaves a clip that is already playing undisturbed.
void Animation::play(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        log("Animation: no clip '" + name + "' on '" + gameObject().name() + "'");
        return;
    }
    playing_ = &it->second;
    time_ = 0.0f;
    // advance() skips this frame, so the first pose is not moved on by time that passed before the
    // start.
    startedFrame_ = engine().loop().frameCount();
    apply(*playing_, 0.0f);
    if (playing_->length <= 0.0f) playing_ = nullptr;
}

// The object keeps the pose last applied; nothing is rewound.
void Animation::stop() {
    playing_ = nullptr;
}

void Animation::advance(float dt) {
    if (!playing_ || startedFrame_ == engine().loop().frameCount()) return;
    time_ += dt;
    // The margin keeps rounding in the summed steps from costing an extra frame. The last pose is
    // taken at the exact length, so an overshoot, say 0.52 on a clip of 0.5, does not show.
    if (time_ >= playing_->length - 1e-6f) {
        apply(*playing_, playing_->length);
        playing_ = nullptr;
        return;
    }
    apply(*playing_, time_);
}

void Animation::apply(const AnimationClip& clip, float time) {
    float t = time;
    // Easing bends time over the whole clip, not between each pair of keys. Halfway stays halfway,
    // but 0.5 s into a 2 s clip gives u = 0.25 and samples the keys at about 0.31 s.
    if (clip.easing == Easing::EaseInOut && clip.length > 0.0f) {
        const float u = glm::clamp(time / clip.length, 0.0f, 1.0f);
        t = clip.length * (u * u * (3.0f - 2.0f * u));
    }
    for (const auto& track : clip.tracks) {
        GameObject* target = track.target.empty() ? &gameObject() : gameObject().descendant(track.target);
        // A track whose descendant is not found is skipped, and the other tracks still run.
        if (!target) continue;
        using P = AnimationTrack::Property;
        switch (track.property) {
        case P::Position:
            target->transform().setLocalPosition(sample(track.keys, t));
            break;
        case P::Rotation:
            target->transform().setLocalEulerAngles(sample(track.keys, t));
            break;
        case P::Scale:
            target->transform().setLocalScale(sample(track.keys, t));
            break;
        case P::Visible:
            // Visibility takes the unbent time, so a switch falls at the second written in its key
            // even in an eased clip.
            target->setActive(sampleVisible(track.visibility, time));
            break;
        }
    }
}

} // namespace scene
