#pragma once
// Plain value types of the physics world: poses, force modes, freeze flags, layers, shape
// descriptions, ray hits and the events a step produces. World axes follow the game: y up, +z forward,
// +x right; units are metres, seconds, kilograms and newtons.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/math.hpp"

namespace platform::physics {

class Body;
class Collider;
class WheelCollider;
class ConfigurableJoint;

/// A position and an orientation in world space (or in an owner's space where a comment says so).
struct Pose {
  Vector3 position;
  Quaternion rotation;
};

/// How `Body::AddForce` and its kin interpret their vector.
enum class ForceMode {
  Force,           ///< newtons, integrated over the next step, scaled by 1 / mass
  Acceleration,    ///< m/s², integrated over the next step, mass ignored
  Impulse,         ///< N·s, changes the velocity at once, scaled by 1 / mass
  VelocityChange,  ///< m/s, changes the velocity at once, mass ignored
};

/// Freeze flags of a body, in the engine's numbering (stored as these numbers in scene files).
/// Axes are world axes.
namespace Freeze {
enum : uint32_t {
  None = 0,
  PositionX = 2,
  PositionY = 4,
  PositionZ = 8,
  RotationX = 16,
  RotationY = 32,
  RotationZ = 64,
  Position = PositionX | PositionY | PositionZ,
  Rotation = RotationX | RotationY | RotationZ,
  All = Position | Rotation,
};
}  // namespace Freeze

inline constexpr int kLayerCount = 32;
/// One bit per layer (bit n = layer n).
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

enum class ShapeType { Box, Sphere, Capsule, ConvexHull, TriangleMesh };

/// Everything a collider is made from. `center` and `rotation` place the shape in its owner's frame:
/// the body's origin (not its centre of mass) for a collider on a body, the static pose otherwise.
struct ColliderDesc {
  ShapeType type = ShapeType::Box;
  Vector3 center;
  Quaternion rotation;
  Vector3 size{1, 1, 1};   ///< box: full extents
  float radius = 0.5f;     ///< sphere, capsule
  float height = 2.0f;     ///< capsule: total height, both caps included
  int direction = 1;       ///< capsule axis in the shape's frame: 0 x, 1 y, 2 z
  std::vector<Vector3> points;     ///< convex hull points, or triangle mesh vertices
  std::vector<uint32_t> indices;   ///< triangle mesh: three vertex indices per triangle
  Vector3 scale{1, 1, 1};  ///< scales the shape's dimensions (not `center`)
  bool isTrigger = false;  ///< reports overlaps, never pushes
  int layer = 0;           ///< 0..31
  float friction = 0.6f;   ///< combined with the other collider's by the average
  float bounciness = 0.0f; ///< 0..1, combined by the average
  void* user = nullptr;    ///< owner pointer, never touched by the world
};

struct BodyDesc {
  Pose pose;                       ///< pose of the body's origin
  float mass = 1.0f;               ///< kg, > 0
  bool kinematic = false;          ///< moved only by `Body::SetPose` / `MovePose`, pushes but is never pushed
  bool useGravity = true;
  float drag = 0.0f;               ///< linear: v *= 1 / (1 + drag * dt) per step
  float angularDrag = 0.05f;       ///< the same for the angular velocity
  float maxAngularVelocity = 7.0f; ///< rad/s
  uint32_t constraints = Freeze::None;
  bool continuousCollision = false; ///< sweeps fast bodies against thin obstacles
  void* user = nullptr;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Body* body = nullptr;  ///< the collider's body, nullptr for a static collider
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;          ///< points from collider b toward collider a
  float separation = 0.0f; ///< negative while the shapes overlap
};

/// Two colliders that touch in this step and did not touch in the previous one.
struct CollisionEvent {
  Collider* a = nullptr;  ///< nullptr once destroyed after the step
  Collider* b = nullptr;
  std::vector<ContactPoint> contacts;  ///< never empty
  Vector3 relativeVelocity;  ///< velocity of b minus velocity of a, taken before the step resolved the hit
  float impulse = 0.0f;      ///< total normal impulse of the step, N·s
};

/// A collider that starts to overlap a trigger collider.
struct TriggerEvent {
  Collider* trigger = nullptr;
  Collider* other = nullptr;
};

struct JointBreakEvent {
  ConfigurableJoint* joint = nullptr;
  float force = 0.0f;   ///< N, the force that broke it (or the force at the moment the torque did)
  float torque = 0.0f;  ///< N·m
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace platform::physics
