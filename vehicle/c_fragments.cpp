/*
 * Keeps a piece asleep and still until a hard enough hit frees its body.
 */
#include "vehicle/c_fragments.hpp"

#include "platform/physics/physics_components.hpp"

using namespace platform;

namespace {
// Touches slower than this (m/s) leave a piece standing.
constexpr float kWakeSpeed = 0.05f;
}

void C_Fragments::Awake() {
  if (!rigid) rigid = GetComponent<Rigidbody>();
  if (rigid) rigid->Sleep();
}

void C_Fragments::OnCollisionEnter(const Collision& collision) {
  if (!rigid) return;
  // The test is strict: a touch at 0.04 m/s is ignored, one at exactly 0.05 counts.
  if (collision.relativeVelocity.magnitude() < kWakeSpeed) return;
  // A collision that names no object still counts as a hit.
  if (collision.gameObject && collision.gameObject->layer() == Layers::NameToLayer("Fragment")) return;
  rigid->SetIsKinematic(false);
}

void C_Fragments::Reflect(TypeBuilder<C_Fragments>& t) { t.Field("rigid", &C_Fragments::rigid); }
PLATFORM_REGISTER_TYPE(C_Fragments);
