/*
 * Turns a camera's pose and lens settings into view and projection matrices, and maps world points
 * to window pixels through the same projection.
 */
#include "platform/render/view.hpp"

#include <algorithm>

namespace platform::render {

Matrix4x4 ViewMatrix(const Camera& camera) {
  Matrix4x4 flipZ;
  // The inverse pose gives camera space looking along +z; negating z afterwards turns that into
  // GL's −z.
  flipZ.at(2, 2) = -1.0f;
  return flipZ * Matrix4x4::TRS(camera.position, camera.rotation, Vector3::one()).inverse();
}

Matrix4x4 ProjectionMatrix(const Camera& camera, float aspect) {
  float nearClip = std::max(camera.nearClip, 1e-4f);
  float farClip = std::max(camera.farClip, nearClip * 1.001f);
  return Matrix4x4::Perspective(std::clamp(camera.fieldOfView, 1.0f, 179.0f), std::max(aspect, 1e-4f), nearClip,
                                farClip);
}

Vector3 WorldToScreenPoint(const Camera& camera, Vector3 world, float width, float height) {
  Vector3 local = Quaternion::Inverse(camera.rotation) * (world - camera.position);
  Matrix4x4 proj = ProjectionMatrix(camera, height > 0 ? width / height : 1.0f);
  // Stops before dividing by a depth of zero or less; x and y then carry no position.
  if (local.z <= 1e-6f) return {0, 0, local.z};
  // Eye space has z negated; after the projection divide, x/y are in [-1, 1].
  float ndcX = proj.at(0, 0) * local.x / local.z;
  float ndcY = proj.at(1, 1) * local.y / local.z;
  return {(ndcX * 0.5f + 0.5f) * width, (0.5f - ndcY * 0.5f) * height, local.z};
}

}  // namespace platform::render
