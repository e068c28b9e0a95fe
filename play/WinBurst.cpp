#include "play/WinBurst.h"

#include "play/TilePlacer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr float kGravity = 4.5f;   // world units a second squared, down the screen
constexpr float kRise = 2.4f;      // every spark starts a little up the screen
constexpr float kFadeFrom = 0.55f; // share of the burst after which the sparks fade out
const scene::Vec2 kSparkSize{0.2f, 0.28f};

// The golden ratio's fraction: evenly spread, and the same on every run.
float spread(int i) {
    const float v = static_cast<float>(i) * 0.6180340f;
    return v - std::floor(v);
}

} // namespace

WinBurst* WinBurst::start(const scene::Component& owner, const std::vector<scene::Vec3>& from) {
    if (from.empty()) return nullptr;
    scene::GameObject& root = owner.scene().createObject(kName);
    // Where the burst stands decides where it is drawn among the see-through things: before the
    // lock and the dialogs, which are nearer the eye.
    const scene::Vec3 centre(0.0f, kHeight, 0.0f);
    root.transform().setLocalPosition(centre);
    auto& burst = root.addComponent<WinBurst>();
    const scene::Camera* camera = owner.mainCamera();
    const scene::Vec3 eye = camera ? camera->transform().position() : scene::Vec3(0.0f, 11.0f, 0.0f);
    burst.reach_ = eye.y > kHeight ? (eye.y - kHeight) / kPatternDistance : 1.0f;
    const float reach = burst.reach_;
    for (int i = 0; i < kSparks; ++i) {
        // Where the tile was, brought up the line of sight to the burst's height.
        const scene::Vec3 tile = from[static_cast<std::size_t>(i) % from.size()];
        const float k = eye.y > tile.y ? (eye.y - kHeight) / (eye.y - tile.y) : 1.0f;
        const scene::Vec3 start(eye.x + (tile.x - eye.x) * k, kHeight, eye.z + (tile.z - eye.z) * k);
        const float angle = static_cast<float>(i) * 2.3999632f; // the golden angle
        const float speed = (2.0f + 2.6f * spread(i + 1)) * reach;
        Spark spark;
        spark.from = start - centre;
        spark.velocity = {std::cos(angle) * speed, 0.0f, std::sin(angle) * speed + kRise * reach};
        spark.spin = (i % 2 ? 1.0f : -1.0f) * (200.0f + 240.0f * spread(i + 7));
        scene::GameObject& o = owner.scene().createObject("spark", &root);
        auto& look = o.addComponent<scene::MeshRenderer>();
        look.mesh = scene::MeshKind::Quad;
        look.size = scene::Vec3(kSparkSize * reach, 1.0f);
        look.material.unlit = true;
        look.material.transparent = true;
        look.material.texture = "textures/faces/" + std::to_string(i % TilePlacer::kFaces + 1);
        look.order = 20;
        spark.object = &o;
        burst.sparks_.push_back(spark);
    }
    burst.place(0.0f);
    return &burst;
}

void WinBurst::update() {
    elapsed_ += deltaTime();
    if (elapsed_ >= kSeconds) {
        destroy(&gameObject());
        return;
    }
    place(elapsed_);
}

void WinBurst::place(float t) {
    const float share = t / kSeconds;
    const float alpha =
        share < kFadeFrom ? 1.0f : std::max(0.0f, 1.0f - (share - kFadeFrom) / (1.0f - kFadeFrom));
    // Out of nothing in the first tenth of a second.
    const float grow = std::min(1.0f, 0.3f + 7.0f * t);
    for (const Spark& s : sparks_) {
        scene::Transform& tr = s.object->transform();
        tr.setLocalPosition(s.from + s.velocity * t +
                            scene::Vec3(0.0f, 0.0f, -0.5f * kGravity * reach_ * t * t));
        // Facing the eye, as the bars do, and spinning about the line of sight.
        tr.setLocalEulerAngles({90.0f, 0.0f, s.spin * t});
        tr.setLocalScale(scene::Vec3(grow));
        auto* look = s.object->getComponent<scene::MeshRenderer>();
        look->setColor({1.0f, 1.0f, 1.0f, alpha});
    }
}
