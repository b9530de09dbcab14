#pragma once
// Player input as the game reads it. Hosts (window events, automation scripts) write the raw state;
// the frame loop calls BeginFrame once per frame so "down this frame" reads are per frame.

#include <string>
#include <string_view>

#include "platform/core/math.hpp"

namespace platform {

class Input {
 public:
  /// The primary pointer (a finger, or the left mouse button): held now.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Pointer position in window pixels, origin at the bottom left.
  static Vector2 mousePosition();
  static int touchCount();

  /// Keys by lower-case name: "escape" (the device's back key), "up", "down", "w", "s", "f12", ...
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);

  /// The "Vertical" axis: up/w give +1, down/s give −1, moving toward the pressed value at
  /// `sensitivity` units per second and back to 0 at `gravity` units per second (3 and 3), and
  /// snapping through 0 when the direction reverses. Unknown axes read 0.
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);

  // ---- written by hosts
  static void SetPointer(bool held, Vector2 position);
  static void SetPointerPosition(Vector2 position);
  static void SetKey(std::string_view name, bool down);
  /// Latches this frame's edges and moves the axes; `dt` is the frame's unscaled duration.
  static void BeginFrame(float dt);
  static void Reset();
};

}  // namespace platform
