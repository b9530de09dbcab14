#pragma once
// What a frame is seen through and lit by: the camera, the one directional light, the sky's ambient
// colour and fog. Plain data plus the matrix maths, usable without GL (picking, tests).
//
// World conventions: y up, +z forward, x right (left-handed, as the game's scenes are authored).
// The camera looks along its local +z. A triangle (a, b, c) faces the side that Cross(b − a, c − a)
// points to, the side its computed normal points to; seen from there its corners run clockwise.

#include <optional>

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

/// The sky drawn behind the scene where no mesh is (off: the camera's clear colour shows).
struct Sky {
  bool enabled = false;
  Color zenith{0.30f, 0.52f, 0.88f, 1.0f};
  Color horizon{0.78f, 0.86f, 0.95f, 1.0f};
  Color below{0.45f, 0.50f, 0.45f, 1.0f};  // under the horizon, where the world ends
  Color sunColor{1.0f, 0.95f, 0.85f, 1.0f};
  float sunSize = 1.6f;      // angular radius of the disc, degrees; 0 hides the sun
  float sunGlow = 0.6f;      // strength of the halo around it
  float cloudCover = 0.4f;   // 0 clear, 1 overcast
  float cloudScale = 0.35f;  // larger: smaller clouds
  Vector2 cloudDrift;        // offset of the cloud pattern (moved by whoever animates the sky)
  Color cloudColor = Color::white();
};

/// Sun shadows from one shadow map fitted around a point ahead of the camera: `focusDistance` along
/// the view, covering `radius` metres around it.
struct Shadows {
  bool enabled = false;
  float focusDistance = 18.0f;
  float radius = 30.0f;
  float strength = 0.6f;  // share of the sun's light a shadow takes away
  int mapSize = 1024;
};

struct Lighting {
  /// Direction the light travels (a directional light's forward), world space.
  Vector3 direction = Vector3(0.3f, -1.0f, 0.5f).normalized();
  Color color = Color::white();
  float intensity = 1.0f;
  /// The sky's ambient colour, added to every lit surface.
  Color ambient{0.35f, 0.38f, 0.45f, 1.0f};
  /// Ambient on faces turned down (light thrown back by the ground); none: `ambient` everywhere.
  std::optional<Color> groundAmbient;
  Fog fog;
  Sky sky;
  Shadows shadows;
};

/// World to eye space as GL expects it (eye looks down −z).
Matrix4x4 ViewMatrix(const Camera& camera);
Matrix4x4 ProjectionMatrix(const Camera& camera, float aspect);
/// World point to window pixels (origin top-left, y down) with depth in `z` (distance along the view);
/// z < 0 means the point is behind the camera.
Vector3 WorldToScreenPoint(const Camera& camera, Vector3 world, float width, float height);

}  // namespace platform::render
