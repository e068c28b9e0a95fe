#pragma once
// Named key-framed clips on an object: local position, rotation (Euler degrees, interpolated per
// component so a clip can turn past 180), scale and visibility of the object or a descendant.
#include "scene/Component.h"
#include "scene/Math.h"

#include <map>
#include <string>
#include <vector>

namespace scene {

enum class Easing { Linear, EaseInOut };

struct VecKey {
    float time;
    Vec3 value;
};
struct BoolKey {
    float time;
    bool value;
};

struct AnimationTrack {
    std::string target; // path of a descendant; empty for the object itself
    enum class Property { Position, Rotation, Scale, Visible } property = Property::Position;
    std::vector<VecKey> keys;
    std::vector<BoolKey> visibility;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    Easing easing = Easing::Linear;
    std::vector<AnimationTrack> tracks;
};

class Animation : public CloneableComponent<Animation> {
public:
    Animation() = default;
    Animation(const Animation& other) : CloneableComponent<Animation>(other), clips_(other.clips_) {}
    Animation& operator=(const Animation&) = delete;

    void configure(ComponentConfig& config) override;

    void addClip(AnimationClip clip);
    bool hasClip(const std::string& name) const;
    // Starts the clip from its first key; any clip playing stops.
    void play(const std::string& name);
    void stop();
    // True from play() until the frame in which the clip reaches its last key.
    bool isPlaying() const { return playing_ != nullptr; }
    const std::string& currentClip() const;
    // Advances the playing clip; called by the engine once a frame after the per-frame steps.
    void advance(float dt);
    const std::map<std::string, AnimationClip>& clips() const { return clips_; }

private:
    void apply(const AnimationClip& clip, float time);
    std::map<std::string, AnimationClip> clips_;
    const AnimationClip* playing_ = nullptr;
    float time_ = 0.0f;
    unsigned long long startedFrame_ = 0;
};

} // namespace scene
