#pragma once
// What the world's source files share (physics_world, physics_bodies, physics_colliders,
// physics_contacts, physics_raycasts): the log tag, contact distances, sleep thresholds and layer bits.

#include "platform/physics/physics_types.hpp"

namespace platform::physics::world_shared {

inline constexpr const char* kTag = "physics";
// A new pair counts as touching once its shapes come this close; a touching pair stays so until its
// points part by more than the second distance (Bullet keeps points up to about 0.02 m).
inline constexpr float kEnterDistance = 0.005f;
inline constexpr float kStayDistance = 0.02f;
inline constexpr float kSleepLinear = 0.1f;
inline constexpr float kSleepAngular = 0.1f;

inline LayerMask Bit(int layer) { return LayerMask{1} << layer; }

inline bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace platform::physics::world_shared
