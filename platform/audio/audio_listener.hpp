#pragma once
// AudioListener: the ears of the scene, normally on the main camera. The master volume and the
// pause-all are static: they hold across scenes and whether or not a listener exists.

#include "platform/scene/reflect.hpp"

namespace platform {

class AudioListener : public Component {
 public:
  static void Reflect(TypeBuilder<AudioListener>& t);

  /// Master volume in [0, 1] for every source that does not ignore it.
  static float volume();
  static void setVolume(float volume);
  /// Holds every source that does not ignore the pause; takes effect at once.
  static bool pause();
  static void setPause(bool paused);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  Vector3 lastPosition_;
  bool hasLastPosition_ = false;
};

}  // namespace platform
