#include "vehicle/c_get_bounds.hpp"

#include <algorithm>
#include <optional>

#include "platform/render/particle_renderer.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/reflect.hpp"

using namespace platform;

namespace {
// Renderers of effects, whose boxes follow particles and trails rather than the object's shape.
bool IsEffectRenderer(const Renderer& r) {
  if (dynamic_cast<const ParticleSystemRenderer*>(&r)) return true;
  // Trail renderers are another module's; they are known by their class name.
  for (const TypeInfo* t = &r.type(); t; t = t->base)
    if (t->name == "TrailRenderer") return true;
  return false;
}

std::optional<Bounds> VisibleBounds(GameObject& obj) {
  std::optional<Bounds> box;
  for (Renderer* r : obj.GetComponentsInChildren<Renderer>()) {
    if (IsEffectRenderer(*r)) continue;
    if (box) box->Encapsulate(r->bounds());
    else box = r->bounds();
  }
  return box;
}
}  // namespace

Vector3 C_GetBounds::GetBoundsCenter(GameObject& obj) {
  auto box = VisibleBounds(obj);
  return box ? box->center() : Vector3::zero();
}

float C_GetBounds::MaxBoundsExtent(GameObject& obj) {
  auto box = VisibleBounds(obj);
  if (!box) return 0.0f;
  Vector3 e = box->extents();
  return std::max({e.x, e.y, e.z});
}
