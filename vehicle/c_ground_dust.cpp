#include "vehicle/c_ground_dust.hpp"

#include "platform/particles/particle_system.hpp"
#include "platform/render/particle_renderer.hpp"
#include "vehicle/car_controller.hpp"

using namespace platform;

void C_GroundDust::Update() {
  // The vehicle makes its wheels' dust when it starts, and the garage may swap it: look each frame.
  C_CarController* car = Objects::FindObjectOfType<C_CarController>();
  if (!car) return;
  for (Wheel& w : car->wheels) {
    ParticleSystem* dust = w.particles.get();
    if (!dust) continue;
    if (auto* renderer = dust->GetComponent<ParticleSystemRenderer>()) renderer->material.color = color;
  }
}

void C_GroundDust::Reflect(TypeBuilder<C_GroundDust>& t) { t.Field("color", &C_GroundDust::color); }
PLATFORM_REGISTER_TYPE(C_GroundDust);
