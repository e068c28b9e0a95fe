#pragma once
// The sound preference: "Sound" in the preference store, 1 = on. Effects sound only at exactly 1.
#include "scene/Api.h"

namespace GameSettings {

inline constexpr const char* kSoundKey = "Sound";

inline bool effectsOn() { return scene::prefs().getInt(kSoundKey, 0) == 1; }

// Plays an effect sound when the preference allows it.
inline void playEffect(scene::AudioSource* sound) {
    if (sound && effectsOn()) sound->play();
}

} // namespace GameSettings
