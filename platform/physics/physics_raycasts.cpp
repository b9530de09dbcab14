/*
 * Casts a ray through the Bullet world and reports the closest collider that passes the layer,
 * trigger and ignored-body filters. Raycast refreshes the bounding boxes and hands over to
 * CastRay, which does not refresh them itself.
 */
#include "platform/physics/physics_world.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/bullet_internal.hpp"
#include "platform/physics/world_shared.hpp"

// Ray casts against the world's colliders.

namespace platform::physics {

using namespace world_shared;

namespace {

// Filters twice: needsCollision rejects whole objects by their traits, then addSingleResult checks
// the layer of the one collider that was hit, because a body can hold colliders on different
// layers.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
    // The default sub-simplex cast misses large boxes (a wide floor) by centimetres.
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  LayerMask mask = kAllLayers;
  bool triggers = false;
  const Body* ignore = nullptr;
  Collider* collider = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ObjectTraits t = WorldInternals::TraitsOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (ignore != nullptr && t.body == ignore) return false;
    if (t.trigger && !triggers) return false;
    return (t.layers & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a body, the shape info names the compound child that was hit.
    int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = WorldInternals::ColliderOf(r.m_collisionObject, index);
    // Returning the unchanged fraction discards this hit without shortening the ray, so colliders
    // behind it can still be found.
    if (c == nullptr || (mask & Bit(c->layer())) == 0) return m_closestHitFraction;
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                           bool includeTriggers, const Body* ignore) {
  RefreshAabbs();
  return CastRay(origin, direction, maxDistance, hit, mask, includeTriggers, ignore);
}

bool PhysicsWorld::CastRay(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                           bool includeTriggers, const Body* ignore) {
  hit = RaycastHit{};
  Vector3 dir = direction.normalized();
  // The negated comparison rejects NaN as well as zero and negative distances.
  if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
  // An infinite length would give an end point that is not finite, and the hit distance below is a
  // fraction of this length.
  if (!std::isfinite(maxDistance)) maxDistance = 1e6f;
  btVector3 from = ToBt(origin);
  btVector3 to = ToBt(origin + dir * maxDistance);
  RayCallback cb(from, to);
  cb.mask = mask;
  cb.triggers = includeTriggers;
  cb.ignore = ignore;
  in_->world->rayTest(from, to, cb);
  if (!cb.hasHit() || cb.collider == nullptr) return false;
  hit.collider = cb.collider;
  hit.body = cb.collider->body_;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
  // The direction has unit length, so a fraction of 0.2 on a 50 unit ray means a distance of 10.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

}  // namespace platform::physics
