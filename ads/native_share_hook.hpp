#pragma once
// The hooks header of the share sheet as the ad layer reaches it: the UI's sharing controller
// (NativeShareHandler) installs itself here when it is created; AdManager.FacebookShare calls it.
// Held by a weak handle, so a controller that is gone is never called.

#include <functional>

#include "platform/scene/scene.hpp"

class NativeShareHook {
 public:
  static void Install(platform::Component* owner, std::function<void()> share);
  /// Opens the share sheet; false when no controller is installed.
  static bool Share();
};
