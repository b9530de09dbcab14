#pragma once
// Car bodies lofted from a side profile, a plan outline and a cross-section shape, with the parts
// that break off (bumpers, hood, doors) cut from the same surface, a wheel, and the sidecar that
// tells the vehicle assembly where everything goes.
//
// Car space: metres, y up, forward +z, +x the car's right side (the engine's Vector3::right()). The
// ground is y = 0 when the car stands on its wheels; z = 0 is the middle of the body's length.

#include <string>
#include <vector>

#include "builder.hpp"

namespace meshgen {

struct CarDesign {
  std::string name;
  Color paint;
  float length = 4.5f;
  float halfWidth = 0.9f;
  // Side profile, z from the rear (-length/2) to the front (+length/2).
  std::vector<Vector2> top;   ///< roof line: bumper top, hood, windscreen, roof, rear window, boot
  std::vector<Vector2> belt;  ///< where the body side ends and the glasshouse begins
  std::vector<Vector2> plan;  ///< half width along z, as a factor of halfWidth
  float bottom = 0.3f;        ///< underside height
  float roofWidth = 0.72f;    ///< roof half width as a factor of the body's
  float cabinHeight = 0.42f;  ///< glasshouse height at its tallest, for window placement
  float noseRadius = 0.22f, tailRadius = 0.2f;
  // Wheels.
  float wheelRadius = 0.33f, wheelWidth = 0.22f, wheelbase = 2.7f, wheelbaseCenter = 0.0f, track = 1.55f;
  // Parts: z ranges on the body.
  float hoodBack = 0.9f, hoodFront = 2.0f;
  float doorFront = 0.6f, doorBack = -0.5f;
  bool bedCover = false;  ///< the rear deck between these z is an open bed's cover
  float bedFront = 0.0f, bedBack = 0.0f;
  bool bigWheels = false;  ///< monster-truck tyres: chunky tread, deep dish
};

struct CarModel {
  platform::Mesh body;
  std::vector<platform::Mesh> parts;  ///< bumper_front, bumper_rear, hood, door_left, door_right
  platform::Mesh wheel;
  std::string sidecarJson;
};

CarModel BuildCar(const CarDesign& design);
std::vector<CarDesign> CarDesigns();

/// Wheel of `radius` and `width`, axle along x, the rim face on +x (turn it half round about y for
/// the left side).
platform::Mesh BuildWheel(const std::string& name, float radius, float width, bool chunky);

}  // namespace meshgen
