#pragma once
// The JavaScript side of the browser platform (scene/web/tessora-web.js), as C functions.
#include "scene/web/PageRules.h"

#include <string>

extern "C" {
void tessora_web_start_loop(void (*tick)(), void (*back)(), void (*expose)());
void tessora_web_schedule(int fast);
void tessora_web_schedule_in(int ms);
void tessora_web_leave();
void tessora_web_mount_data(const char* path, void (*done)());
// The texts of the page's notices that saves fail and that they work again.
void tessora_web_save_texts(const char* failed, const char* works);
int tessora_web_param(const char* name, char* buffer, int size);
int tessora_web_languages(char* buffer, int size);
void tessora_web_fetch_text(const char* url, void (*done)(const char* text, int ok));
void tessora_web_open_link(const char* url);
void tessora_web_keep_awake(int on);
// Runs or stops the audio context: a running context costs the page's processes time even when silent.
// OpenAL's mixing timer is stopped either way (tessora_web_audio_poll stands in for it).
void tessora_web_audio_run(int on);
// Brings OpenAL's sources up to the audio's clock, so that a sound played to its end reads as stopped.
void tessora_web_audio_poll();
// Decodes a sound with Web Audio: the package's file at `path`, else fetched from `url`; calls `done` later with
// float samples (channel after channel), or with frames 0 and the reason at `samples` when it failed.
void tessora_web_decode_audio(const char* path, const char* url, void* user, int id,
                              void (*done)(void* user, int id, const float* samples, int frames, int channels,
                                           int rate));
// The test hook, window.tessora (docs/web.md).
void tessora_web_install_hook(const char* (*scene)(), int (*point)(const char* name, float* out),
                              int (*frames)(), const char* (*names)(const char* tag),
                              double (*benchFrames)(int count), const char* (*layout)());
// The page's safe-area insets in CSS pixels: left, top, right, bottom.
void tessora_web_safe_insets(float* out);
}

namespace scene::web {

// A URL parameter of the page; false when it is absent.
bool pageParameter(const std::string& name, std::string& value);

} // namespace scene::web
