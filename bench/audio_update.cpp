// One frame of audio with 20 playing voices: the target is at most 50 µs a frame on either
// backend. The OpenAL case needs a device; run with ALSOFT_DRIVERS=null on a machine without sound.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/scene/scene.hpp"

namespace {

using namespace platform::audio;

constexpr int kVoices = 20;

std::shared_ptr<Clip> LoopClip() {
  std::vector<std::int16_t> samples(22050);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(6.2831853 * 220.0 * static_cast<double>(i) / 22050.0));
  }
  return std::make_shared<Clip>("bench", 22050, 1, std::move(samples));
}

// Half the voices are positional and move every frame (so their gain, pitch and position change and
// reach the device), half are flat; the listener moves too, as a follow camera does.
void AudioUpdate(benchmark::State& state, BackendKind kind) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  auto engine = AudioEngine::Create(kind);
  if (engine->backend() != kind) {
    state.SkipWithError("no OpenAL device");
    return;
  }
  ClipPtr clip = LoopClip();
  std::vector<Voice> voices;
  for (int i = 0; i < kVoices; ++i) {
    Voice voice = engine->CreateVoice();
    voice.SetClip(clip);
    voice.SetLoop(true);
    voice.SetSpatialBlend(i % 2 ? 1.0f : 0.0f);
    voice.SetMinDistance(5.0f);
    voice.SetMaxDistance(50.0f);
    voice.SetDopplerLevel(0.5f);
    voice.Play();
    voices.push_back(std::move(voice));
  }
  float t = 0.0f;
  ListenerPose listener;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    listener.position = {0.0f, 2.0f, 10.0f * t};
    engine->SetListener(listener);
    for (int i = 1; i < kVoices; i += 2) {
      voices[i].SetPosition({std::sin(t + static_cast<float>(i)) * 20.0f, 0.0f, 10.0f * t + static_cast<float>(i)});
      voices[i].SetVelocity({std::cos(t + static_cast<float>(i)) * 20.0f, 0.0f, 10.0f});
    }
    engine->Update(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * kVoices);
}

BENCHMARK_CAPTURE(AudioUpdate, Silent, BackendKind::Silent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AudioUpdate, OpenAL, BackendKind::OpenAL)->Unit(benchmark::kMicrosecond);

// The same through the scene: the audio system's frame work for 20 AudioSource components on moving
// objects (world positions, velocities, settings) and a listener on a moving camera.
void AudioSystemFrame(benchmark::State& state, BackendKind kind) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  platform::AudioSystem::SetBackend(kind);
  platform::Engine engine;
  engine.NewEmptyScene();
  platform::AudioClip clip{"bench", LoopClip()};
  platform::GameObject* camera = platform::Objects::Create("Main Camera");
  camera->AddComponent<platform::AudioListener>();
  std::vector<platform::GameObject*> cars;
  for (int i = 0; i < kVoices; ++i) {
    platform::GameObject* car = platform::Objects::Create("Car");
    auto* source = car->AddComponent<platform::AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->spatialBlend = i % 2 ? 1.0f : 0.0f;
    source->minDistance = 5.0f;
    source->maxDistance = 50.0f;
    source->Play();
    cars.push_back(car);
  }
  engine.Tick(1.0f / 60.0f);
  auto& system = engine.System<platform::AudioSystem>();
  if (system.engine().backend() != kind) {
    state.SkipWithError("no OpenAL device");
    return;
  }
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    camera->transform().setPosition({0.0f, 2.0f, 10.0f * t});
    for (int i = 0; i < kVoices; ++i) {
      cars[i]->transform().setPosition({std::sin(t + static_cast<float>(i)) * 20.0f, 0.0f, 10.0f * t});
    }
    system.Render();
  }
  platform::AudioSystem::SetBackend(BackendKind::Silent);
}

BENCHMARK_CAPTURE(AudioSystemFrame, Silent, BackendKind::Silent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AudioSystemFrame, OpenAL, BackendKind::OpenAL)->Unit(benchmark::kMicrosecond);

}  // namespace
