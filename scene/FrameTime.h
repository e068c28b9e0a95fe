#pragma once
// The clock of the running scene, kept by the frame loop and read by the parts that queue things
// in time (delayed destroys, routines) and by components through their context.
namespace scene {

struct FrameTime {
    float dt = 0.0f;                   // the step of the frame in progress (or the last one)
    double sceneTime = 0.0;            // seconds since the scene was built, counted in frames' dt
    unsigned long long frameCount = 0; // frames since the engine started
};

} // namespace scene
