/*
 * Keeps one shared settings asset and hands it out as a raw pointer, loading it on the first
 * request. The static shared pointer owns the asset between calls, and Reflect binds its fields by
 * name.
 */
#include "vehicle/c_settings.hpp"

#include "vehicle/c_skidmarks.hpp"

using namespace platform;

std::shared_ptr<C_Settings> C_Settings::instance;

C_Settings* C_Settings::Instance() {
  if (!instance) {
    // A failed load leaves the pointer null, so the next call tries again.
    instance = Resources::Load<C_Settings>(kResourcePath);
    // The game's tuning cannot be made up: without it the game fails, naming the file.
    if (!instance && Engine::Exists()) {
      std::string why = Resources::AssetError(kResourcePath);
      // The loader's own error is preferred; when it is empty, the report falls back to the
      // resource path with ".json" added.
      Engine::Get().ReportFailure(why.empty() ? std::string(kResourcePath) + ".json: not a settings asset" : why);
    }
  }
  return instance.get();
}

// Drops this class's ownership, so pointers taken from Instance() earlier must not be relied on
// afterwards.
void C_Settings::Reset() { instance.reset(); }

void C_Settings::Reflect(TypeBuilder<C_Settings>& t) {
  t.Field("isMobileController", &C_Settings::isMobileController)
      .Field("targetFrameRate", &C_Settings::targetFrameRate)
      .Field("SkidmarksManager", &C_Settings::SkidmarksManager)
      .Field("collisionParticles", &C_Settings::collisionParticles)
      .Field("speedingParticles", &C_Settings::speedingParticles)
      .Field("wheelParticles", &C_Settings::wheelParticles)
      .Field("boostParticles", &C_Settings::boostParticles)
      .Field("engineClip", &C_Settings::engineClip)
      .Field("engineStartClip", &C_Settings::engineStartClip)
      .Field("boostClip", &C_Settings::boostClip)
      .Field("wheelSkidClip", &C_Settings::wheelSkidClip)
      .Field("windClip", &C_Settings::windClip)
      .Field("crashClip", &C_Settings::crashClip)
      .Field("purchaseClip", &C_Settings::purchaseClip)
      .Field("countingPointsAudioClip", &C_Settings::countingPointsAudioClip)
      .Field("labelSlideAudioClip", &C_Settings::labelSlideAudioClip)
      .Field("playerTag", &C_Settings::playerTag)
      .Field("playerLayer", &C_Settings::playerLayer)
      .Field("obstacleLayer", &C_Settings::obstacleLayer)
      .Field("wheelColliderLayer", &C_Settings::wheelColliderLayer);
  // Reading this property can itself trigger the load, and it yields only whether the asset
  // exists.
  t.StaticProperty("Instance", [] { return C_Settings::Instance() != nullptr; });
}
PLATFORM_REGISTER_TYPE(C_Settings);
