/*
 * Takes the label clips from C_Settings and starts them through Make, with one lookup for a
 * counting source already in the scene.
 */
#include "ui/shell_sounds.hpp"

#include "platform/render/camera.hpp"
#include "vehicle/car_controller.hpp"

using namespace platform;

namespace {

// Returns nullptr for an empty clip, so callers must check the result. Without a main camera the
// source is created with no owner object.
AudioSource* Make(const AudioClip& clip, bool loop, bool destroyWhenDone) {
  if (!clip) return nullptr;
  Camera* camera = Camera::main();
  AudioSource* s = C_AudioSource::NewAudioSource(camera ? &camera->gameObject() : nullptr, clip->name(), 0, 0, 1, clip,
                                                 loop, true, destroyWhenDone);
  if (s) s->ignoreListenerPause = true;
  return s;
}

}  // namespace

AudioSource* ShellSounds::NewLabelSlide() {
  C_Settings* settings = C_Settings::Instance();
  return settings ? Make(settings->labelSlideAudioClip, false, true) : nullptr;
}

AudioSource* ShellSounds::FindCounting() {
  C_Settings* settings = C_Settings::Instance();
  if (!settings || !settings->countingPointsAudioClip) return nullptr;
  // The match is by object name alone; a match without an AudioSource also gives nullptr.
  GameObject* o = Objects::Find(settings->countingPointsAudioClip->name());
  return o ? o->GetComponent<AudioSource>() : nullptr;
}

AudioSource* ShellSounds::NewCounting() {
  C_Settings* settings = C_Settings::Instance();
  return settings ? Make(settings->countingPointsAudioClip, true, false) : nullptr;
}
