#pragma once
// The shared settings asset of the vehicle and its world, loaded once from
// "ScriptableObjects/C_Settings": controller mode, frame rate, effect and skid-mark templates, clips,
// and the names of the player tag and of the player, obstacle and wheel-collider layers.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/scene/scene.hpp"

class C_Skidmarks;

class C_Settings : public platform::Asset {
 public:
  static constexpr const char* kResourcePath = "ScriptableObjects/C_Settings";

  bool isMobileController = false;
  int targetFrameRate = 60;
  /// Made at the world origin when a scene has no skid-mark builder.
  platform::Handle<C_Skidmarks> SkidmarksManager;
  platform::Handle<platform::ParticleSystem> collisionParticles, speedingParticles, wheelParticles, boostParticles;
  platform::AudioClip engineClip, engineStartClip, boostClip, wheelSkidClip, windClip;
  std::vector<platform::AudioClip> crashClip;
  platform::AudioClip purchaseClip, countingPointsAudioClip, labelSlideAudioClip;
  std::string playerTag = "Player";
  std::string playerLayer = "PlayerVehicle";
  std::string obstacleLayer = "Obstacle";
  std::string wheelColliderLayer = "WheelCollider";

  /// The asset, loaded on first use; none when the resource is missing or of another class.
  static C_Settings* Instance();
  /// Forgets the loaded asset (a test or host that changes the asset root).
  static void Reset();

  static void Reflect(platform::TypeBuilder<C_Settings>& t);

 private:
  static std::shared_ptr<C_Settings> instance;
};
