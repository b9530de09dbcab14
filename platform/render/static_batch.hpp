#pragma once
// Draws the still meshes under its object (scenery: trees, rocks, buildings) as a few merged meshes:
// when it starts, every mesh renderer below it is folded into one mesh per material and per square
// of `chunkSize` metres (so squares out of view are still culled), and those renderers are switched
// off. The pieces must not move afterwards. Authored as {"class": "StaticBatch", "chunkSize": 120}.

#include <memory>
#include <vector>

#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"

namespace platform {

class Mesh;

class StaticBatch : public Renderer {
 public:
  float chunkSize = 120.0f;  // metres; 0: one mesh per material

  void Start() override;
  Bounds bounds() const override;
  void Render(RenderSystem& system) override;
  /// The merged meshes, one per material and square.
  std::size_t batchCount() const { return batches_.size(); }

  static void Reflect(TypeBuilder<StaticBatch>& t);

 private:
  struct Batch {
    Material material;
    std::shared_ptr<Mesh> mesh;
  };
  std::vector<Batch> batches_;
};

}  // namespace platform
