#pragma once
// A camera on a scene object: it looks along its object's forward (+z) from the object's position.
// Every enabled camera on an active object draws, in order of `depth`; the UI layer goes on top of
// them, except cameras with `drawOverUI` (effects shown above the pages), which draw after it.

#include "platform/render/view.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

class Camera : public Component {
 public:
  enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// Skybox clears to the background colour as SolidColor does.
  ClearFlags clearFlags = ClearFlags::Skybox;
  float depth = 0.0f;
  /// Layers drawn, one bit per layer; −1 draws all.
  int cullingMask = -1;
  bool drawOverUI = false;

  /// The enabled camera of an active object tagged "MainCamera"; failing that the first enabled
  /// camera; nullptr when there is none.
  static Camera* main();
  /// Width over height of the screen it draws to.
  float aspect() const;
  /// World point to screen pixels (origin top-left, y down); z is the distance along the view,
  /// negative behind the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// The view as the render device takes it.
  render::Camera view() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace platform
