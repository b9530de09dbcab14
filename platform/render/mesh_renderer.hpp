#pragma once
// Draws the mesh of the MeshFilter on its object with its material.

#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"

namespace platform {

class MeshFilter;

class MeshRenderer : public Renderer {
 public:
  Material material;

  /// The mesh's bounds carried into the world (the box around the moved and turned box).
  Bounds bounds() const override;
  void Render(RenderSystem& system) override;

  static void Reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace platform
