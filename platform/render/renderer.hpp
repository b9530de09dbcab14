#pragma once
// Base of every component drawn in the 3D scene (mesh renderers; particle and trail renderers of
// other modules). An enabled renderer on an active object is drawn by every camera whose culling
// mask has its object's layer.

#include "platform/mesh/bounds.hpp"
#include "platform/scene/object.hpp"

namespace platform {

class RenderSystem;

class Renderer : public Component {
 public:
  /// World-space box around what it draws (a point at its position when it draws nothing).
  virtual Bounds bounds() const = 0;
  /// Queues its draws for the camera being rendered (RenderSystem::DrawMesh and friends).
  virtual void Render(RenderSystem& system) = 0;

  /// Subclasses that override these must call them.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
