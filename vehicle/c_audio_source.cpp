/*
 * Builds one sound object per call. The object is posed and parented while switched off, given its
 * settings, then switched on and started if asked. Removal is booked before the object moves under
 * the holder child, which is looked up by name.
 */
#include "vehicle/c_audio_source.hpp"

#include "platform/scene/scene.hpp"

using namespace platform;

namespace {
constexpr const char* kHolderName = "All Audio Sources";

Transform* DirectChild(Transform& parent, const std::string& name) {
  for (std::size_t i = 0; i < parent.childCount(); ++i) {
    Transform* c = parent.GetChild(i);
    // A holder already marked destroyed is passed over, so no new sound hangs under an object on
    // its way out.
    if (c->gameObject().name() == name && !c->gameObject().destroyed()) return c;
  }
  return nullptr;
}
}  // namespace

AudioSource* C_AudioSource::NewAudioSource(GameObject* go, const std::string& audioName, float minDistance,
                                           float maxDistance, float volume, const AudioClip& audioClip, bool loop,
                                           bool playNow, bool destroyAfterFinished) {
  GameObject* object = Objects::Create(audioName);
  // Set up while inactive, so a source that must not play does not start on activation.
  object->SetActive(false);
  auto* source = object->AddComponent<AudioSource>();
  if (go) {
    object->transform().SetPositionAndRotation(go->transform().position(), go->transform().rotation());
    object->transform().SetParent(&go->transform(), true);
  }
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  source->volume = volume;
  source->clip = audioClip;
  source->loop = loop;
  source->dopplerLevel = 0.5f;
  source->spatialBlend = (minDistance == 0.0f && maxDistance == 0.0f) ? 0.0f : 1.0f;
  source->playOnAwake = playNow;
  object->SetActive(true);
  // Activation may already have started the source through `playOnAwake`; the `isPlaying` test
  // avoids a second start.
  if (playNow && source->isActiveAndEnabled() && !source->isPlaying()) source->Play();

  if (destroyAfterFinished) Objects::Destroy(object, audioClip ? audioClip->length() : 0.0f);

  if (go && !object->destroyed()) {
    if (Transform* holder = DirectChild(go->transform(), kHolderName)) {
      object->transform().SetParent(holder, true);
    } else {
      GameObject* created = Objects::Create(kHolderName);
      created->transform().SetParent(&go->transform(), false);
      // Holder and sound both sit at `go`'s pose, so keeping the local pose leaves the sound in
      // place.
      object->transform().SetParent(&created->transform(), false);
    }
  }
  return source;
}
