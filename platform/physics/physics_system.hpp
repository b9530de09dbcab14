#pragma once
// The physics system of the engine: each fixed step it builds what changed, pushes the transforms of
// moved objects, steps the world, pulls the bodies' poses back and calls the trigger and collision
// handlers (see physics_components.hpp for the order). Physics is its static face.

#include <memory>
#include <vector>

#include "platform/physics/physics_components.hpp"

namespace platform {

class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  static PhysicsSystem& Get() { return Engine::Get().System<PhysicsSystem>(); }

  physics::PhysicsWorld& world() { return *world_; }
  void FixedStep(float dt) override;
  void SceneUnloading(Scene&) override {}

  /// Closest hit; triggers count unless `includeTriggers` is false.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = physics::kInfinity,
               physics::LayerMask layerMask = physics::kAllLayers, bool includeTriggers = true);

  // Registration, from the components' enable and destroy calls.
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(WheelCollider& w);
  void Remove(WheelCollider& w);
  void Add(ConfigurableJoint& j);
  void Remove(ConfigurableJoint& j);
  void Add(Rigidbody& r);
  void Remove(Rigidbody& r);
  physics::Body& CreateBody(Rigidbody& r);
  void DestroyBody(Rigidbody& r);

 private:
  void SyncLayers();
  void Build();
  void BuildCollider(Collider& c);
  void BuildWheel(WheelCollider& w);
  void BuildJoint(ConfigurableJoint& j);
  void PushTransforms();
  void PullTransforms();
  void Dispatch();
  void MarkHierarchyDirty(GameObject& root);

  std::unique_ptr<physics::PhysicsWorld> world_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<WheelCollider*> wheels_;
  std::vector<ConfigurableJoint*> joints_;
  physics::LayerMask layers_[physics::kLayerCount];
};

/// The engine-style static face of the physics system.
class Physics {
 public:
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = physics::kInfinity,
                      int layerMask = -1, bool includeTriggers = true);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = physics::kInfinity, int layerMask = -1);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true) { Layers::SetCollide(a, b, !ignore); }
};

}  // namespace platform
