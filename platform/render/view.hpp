#pragma once
// What a frame is seen through and lit by: the camera, the one directional light, the sky's ambient
// colour and fog. Plain data plus the matrix maths, usable without GL (picking, tests).
//
// World conventions: y up, +z forward, x right (left-handed, as the game's scenes are authored).
// The camera looks along its local +z. A triangle (a, b, c) faces the side that Cross(b − a, c − a)
// points to, the side its computed normal points to; seen from there its corners run clockwise.

#include "platform/core/math.hpp"

namespace platform::render {

enum class ClearMode { Color, DepthOnly, Nothing };

struct Camera {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  ClearMode clear = ClearMode::Color;
};

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct Fog {
  FogMode mode = FogMode::Off;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  float start = 0.0f;  // Linear: distance where fog begins
  float end = 300.0f;  // Linear: distance where it is complete
  float density = 0.01f;  // Exponential modes
};

struct Lighting {
  /// Direction the light travels (a directional light's forward), world space.
  Vector3 direction = Vector3(0.3f, -1.0f, 0.5f).normalized();
  Color color = Color::white();
  float intensity = 1.0f;
  /// The sky's ambient colour, added to every lit surface.
  Color ambient{0.35f, 0.38f, 0.45f, 1.0f};
  Fog fog;
};

/// World to eye space as GL expects it (eye looks down −z).
Matrix4x4 ViewMatrix(const Camera& camera);
Matrix4x4 ProjectionMatrix(const Camera& camera, float aspect);
/// World point to window pixels (origin top-left, y down) with depth in `z` (distance along the view);
/// z < 0 means the point is behind the camera.
Vector3 WorldToScreenPoint(const Camera& camera, Vector3 world, float width, float height);

}  // namespace platform::render
