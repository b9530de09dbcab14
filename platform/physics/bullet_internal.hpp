#pragma once
// Bullet side of the physics world, shared by its source files only.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/physics_world.hpp"

namespace platform::physics {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }
inline btTransform Translation(Vector3 v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

/// What a Bullet collision object stands for: the compound of a body's solid colliders, or one collider
/// (static, or a trigger) on its own.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

/// Contact-filter view of one Bullet object.
struct ObjectTraits {
  Body* body = nullptr;
  Collider* collider = nullptr;  // standalone collider objects only
  bool dynamic = false;
  bool trigger = false;
  LayerMask layers = 0;
};

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, PhysicsWorld& owner);

 protected:
  // Caps angular speeds after the solver, before the new poses are integrated.
  void integrateTransforms(btScalar timeStep) override;

 private:
  PhysicsWorld& owner_;
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const PhysicsWorld& world_;
};

/// One contact point of a collider pair, before the pairs are grouped.
struct Touch {
  uint64_t key;
  Collider* a;
  Collider* b;
  const btManifoldPoint* point;
  bool flip;  // the point's body order is (b, a)
};

struct WorldInternals {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<DynamicsWorld> world;
  std::unique_ptr<PairFilter> filter;
  std::vector<Touch> touches;
  std::vector<uint64_t> nowTouching;

  static ObjectTraits TraitsOf(const btCollisionObject* object);
  /// The collider behind one side of a contact point (`index` is the compound child for bodies).
  static Collider* ColliderOf(const btCollisionObject* object, int index);
  static bool LayersCollide(const PhysicsWorld& world, LayerMask a, LayerMask b);
  static bool ChildPairAllowed(const btCollisionShape* shape0, const btCollisionShape* shape1);
  static bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int partId0, int index0,
                           const btCollisionObjectWrapper* wrap1, int partId1, int index1);
};

}  // namespace platform::physics
