#pragma once
// The sound preference: "Sound" in the preference store, 1 = on. Effects sound only at exactly 1.
#include "scene/Api.h"

namespace GameSettings {

inline constexpr const char* kSoundKey = "Sound";

inline bool effectsOn(scene::Preferences& prefs) {
    return prefs.getInt(kSoundKey, 0) == 1;
}

// Plays an effect sound when the preference allows it.
inline void playEffect(scene::AudioSource* sound) {
    if (sound && effectsOn(sound->prefs())) sound->play();
}

} // namespace GameSettings
