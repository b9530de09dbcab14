/*
 * Turns the contact points left by a world step into enter events. Points are gathered per
 * collider pair, sorted so that a pair's points lie together, and compared with the pairs that
 * touched after the previous call. A pair not in that earlier list yields one trigger or collision
 * event, and a pair that goes on touching yields none.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/bullet_internal.hpp"
#include "platform/physics/world_shared.hpp"

// Contacts: the pairs that touch after a step, grouped and compared with the last step.

namespace platform::physics {

using namespace world_shared;

void PhysicsWorld::CollectContacts() {
  std::vector<Touch>& touches = in_->touches;
  touches.clear();
  btDispatcher& dispatcher = in_->dispatcher;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kStayDistance) continue;
      Collider* c0 = WorldInternals::ColliderOf(o0, p.m_index0);
      Collider* c1 = WorldInternals::ColliderOf(o1, p.m_index1);
      if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
      bool flip = c0->id_ > c1->id_;
      Collider* a = flip ? c1 : c0;
      Collider* b = flip ? c0 : c1;
      // The lower id goes in the high half, so colliders 7 and 3 give a=3, b=7 and the same key in
      // either manifold order; flip records that the order was swapped.
      touches.push_back({(uint64_t(a->id_) << 32) | b->id_, a, b, &p, flip});
    }
  }
  // Ascending keys also leave nowTouching sorted, which the binary search needs on the next call.
  std::stable_sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

  auto velocityOf = [](const Collider* c) {
    const Body* body = c->body_;
    if (body == nullptr) return Vector3::zero();
    // The solver has already changed a dynamic body's velocity by now, so the impact speed comes
    // from the value kept from before the step.
    return body->kinematic_ ? FromBt(body->rb_->getLinearVelocity()) : body->preStepVelocity_;
  };

  std::vector<uint64_t>& now = in_->nowTouching;
  now.clear();
  for (size_t begin = 0; begin < touches.size();) {
    size_t end = begin;
    float closest = kInfinity;
    while (end < touches.size() && touches[end].key == touches[begin].key) {
      closest = std::min(closest, touches[end].point->getDistance());
      ++end;
    }
    const Touch& first = touches[begin];
    bool was = std::binary_search(touching_.begin(), touching_.end(), first.key);
    // A known pair is held to the stay distance, while a new one must come within the enter
    // distance.
    if (closest <= (was ? kStayDistance : kEnterDistance)) {
      now.push_back(first.key);
      if (!was) {
        if (first.a->isTrigger_ || first.b->isTrigger_) {
          triggerEnters_.push_back(first.a->isTrigger_ ? TriggerEvent{first.a, first.b} : TriggerEvent{first.b, first.a});
        } else {
          CollisionEvent e;
          e.a = first.a;
          e.b = first.b;
          e.relativeVelocity = velocityOf(first.b) - velocityOf(first.a);
          for (size_t k = begin; k < end; ++k) {
            const btManifoldPoint& p = *touches[k].point;
            Vector3 normal = FromBt(p.m_normalWorldOnB);
            // Bullet's normal points from its second body to its first; after the flip it points
            // from b to a.
            if (touches[k].flip) normal = -normal;
            e.contacts.push_back({FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f), normal, p.getDistance()});
            e.impulse += p.getAppliedImpulse();
          }
          collisionEnters_.push_back(std::move(e));
        }
      }
    }
    begin = end;
  }
  touching_.swap(now);
}

}  // namespace platform::physics
